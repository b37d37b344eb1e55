// The hint drawn for real (headless OpenGL, pixels read back): a box of the text's measured size in the
// back colour with its lower-left corner at the given world point, the text inside it, and nothing at
// all without a font or a text.
#include <gtest/gtest.h>

#include "FontTestKit.h"
#include "text/HintText.h"

namespace Engine::Test
{
namespace
{

class HintTextTest : public CFontFixture
{
protected:
    std::unique_ptr<CBitmap> DrawHint(CHintText& iHint, const std::u16string& iText,
                                      const CSharedPtr<CResource>& iFont)
    {
        Renderer().Clear(CRGBA::Black(), 1.0f);
        iHint.Draw(iText, iFont, CRGBA(255, 255, 255, 255), CRGBA(0, 0, 255, 255), CVector2(20.0f, 30.0f));
        return Screen();
    }
};

TEST_F(HintTextTest, TheBoxGrowsUpAndRightOfTheCornerWithTheTextInside)
{
    StartWithFonts({{"sans", CFontPlan{}}});
    CSharedPtr<CFont> font = Font("sans");
    const CFontImp::CSize size = font->MeasureText(u"HI");
    ASSERT_GT(size.width, 4);
    CHintText hint;
    std::unique_ptr<CBitmap> screen = DrawHint(hint, u"HI", font);
    // Rows count from the top: world y 30 is row kHeight - 1 - 30.
    const int32_t bottomRow = kHeight - 1 - 30, topRow = kHeight - 30 - size.height;
    EXPECT_TRUE(PixelNear(*screen, 21, bottomRow, 0xFF0000FF));
    EXPECT_TRUE(PixelNear(*screen, 20 + size.width - 1, topRow, 0xFF0000FF));
    EXPECT_TRUE(PixelNear(*screen, 19, bottomRow, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 20 + size.width + 1, bottomRow, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 21, topRow - 2, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 21, bottomRow + 2, 0xFF000000));
    int white = 0;
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            if (PixelNear(*screen, x, y, 0xFFFFFFFF, 40))
            {
                ++white;
                EXPECT_TRUE(x >= 20 && x < 20 + size.width && y >= topRow && y <= bottomRow)
                    << x << ", " << y;
            }
    EXPECT_GT(white, 10);

    // No text or no font: nothing.
    for (const auto& [text, withFont] : {std::pair<std::u16string, bool>{u"", true}, {u"HI", false}})
    {
        screen = DrawHint(hint, text, withFont ? CSharedPtr<CResource>(font) : CSharedPtr<CResource>());
        EXPECT_TRUE(PixelNear(*screen, 21, bottomRow, 0xFF000000));
    }
}

} // namespace
} // namespace Engine::Test
