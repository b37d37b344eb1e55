// Texts drawn for real (headless OpenGL, pixels read back) in each font kind: glyph cells appear where
// the layout put them with the font's own texels, aligned left, centred and right, wrapped, on two
// spaced lines; a kerned pair sits closer than the same pair unkerned; a dynamic font's outline is drawn
// around its glyphs; a text costs one draw call per glyph page.
#include <algorithm>
#include <climits>

#include "FontTestKit.h"
#include "render/RenderDevice.h"
#include "render/RenderTexture.h"
#include "text/CharImp.h"
#include "text/FontImpFreeTypeDynamic.h"
#include "text/FreeTypeFace.h"
#include <set>

namespace Engine::Test
{
namespace
{

struct CInk
{
    int32_t left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    int32_t count = 0;
};

class TextPixelTest : public CFontFixture
{
protected:
    // Where the screen is lit (any channel above iThreshold), within columns [iFrom, iTo).
    static CInk Ink(const CBitmap& iScreen, int iThreshold = 96, int32_t iFrom = 0, int32_t iTo = kWidth)
    {
        CInk ink;
        for (int32_t y = 0; y < iScreen.GetHeight(); ++y)
            for (int32_t x = std::max(iFrom, 0); x < std::min(iTo, iScreen.GetWidth()); ++x)
            {
                const uint8_t* pixel = iScreen.GetPixel(x, y);
                if (std::max({pixel[0], pixel[1], pixel[2]}) > iThreshold)
                {
                    ink.left = std::min(ink.left, x);
                    ink.right = std::max(ink.right, x);
                    ink.top = std::min(ink.top, y);
                    ink.bottom = std::max(ink.bottom, y);
                    ++ink.count;
                }
            }
        return ink;
    }

    std::unique_ptr<CBitmap> DrawAndRead(CText& iText)
    {
        Renderer().Clear(CRGBA::Black(), 1.0f);
        iText.Draw();
        return Screen();
    }

    // Every glyph cell shows its texels (white text blended over black) at the screen place its layout
    // says; nothing is lit outside the cells.
    void ExpectCellsWhereLaidOut(CTextDX& iText, const char* iWhat)
    {
        SCOPED_TRACE(iWhat);
        std::unique_ptr<CBitmap> screen = DrawAndRead(iText);
        ASSERT_TRUE(screen);
        const CFontImp& imp = *iText.GetFont()->GetImp();
        // Cells may overlap their neighbours (padding, bearings): only pixels of exactly one cell compare.
        std::vector<int> covered(size_t(kWidth) * kHeight, 0);
        std::vector<uint32_t> expected(size_t(kWidth) * kHeight, 0xFF000000u);
        for (const CText::CPlaced& placed : iText.GetPlaced())
        {
            const CCharImp& glyph = *placed.entry->glyph;
            if (glyph.width == 0 || glyph.height == 0)
                continue;
            CRenderTexture* page = imp.GetPageTexture(glyph.page);
            ASSERT_TRUE(page);
            std::unique_ptr<CBitmap> texels = page->GetBitmapContent(
                CRect{glyph.x, glyph.y, glyph.x + glyph.width, glyph.y + glyph.height});
            ASSERT_TRUE(texels);
            int32_t left = int32_t(iText.GetRect().x1) + placed.x;
            int32_t top = int32_t(float(kHeight) - iText.GetRect().y2) + placed.y;
            for (int32_t y = 0; y < glyph.height; ++y)
                for (int32_t x = 0; x < glyph.width; ++x)
                {
                    int32_t sx = left + x, sy = top + y;
                    if (sx < 0 || sy < 0 || sx >= kWidth || sy >= kHeight)
                        continue;
                    const uint8_t* texel = texels->GetPixel(x, y);
                    uint32_t value = uint32_t(texel[2]) * texel[3] / 255;
                    size_t at = size_t(sy) * kWidth + size_t(sx);
                    ++covered[at];
                    expected[at] = 0xFF000000u | value << 16 | value << 8 | value;
                }
        }
        int32_t checked = 0;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x)
            {
                size_t at = size_t(y) * kWidth + size_t(x);
                if (covered[at] == 0)
                    ASSERT_TRUE(PixelNear(*screen, x, y, 0xFF000000u, 0)) << "lit outside every cell";
                else if (covered[at] == 1)
                {
                    ASSERT_TRUE(PixelNear(*screen, x, y, expected[at], 3));
                    ++checked;
                }
            }
        EXPECT_GT(checked, 0);
    }
};
const std::vector<std::pair<std::string, CFontPlan>> kAllKinds = {
    {"bitmap", CFontPlan{CFontImp::KindDefault}},
    {"static", CFontPlan{CFontImp::KindFreeTypeStatic}},
    {"dynamic", CFontPlan{CFontImp::KindFreeTypeDynamic}},
};

TEST_F(TextPixelTest, GlyphCellsAppearWhereTheLayoutPutsThem)
{
    StartWithFonts(kAllKinds);
    for (const auto& [id, plan] : kAllKinds)
    {
        SCOPED_TRACE(id);
        CSharedPtr<CFont> font = Font(id);
        // Left, centred, right: the same word moves by what the box leaves over.
        auto left = MakeText(font, u"HIx", 4.0f, 120.0f, 40.0f, CText::AlignTopLeft);
        ExpectCellsWhereLaidOut(*left, "left");
        CInk leftInk = Ink(*DrawAndRead(*left));
        int32_t width = font->MeasureText(u"HIx").width;
        auto centre = MakeText(font, u"HIx", 4.0f, 120.0f, 40.0f, CText::AlignTopCentre);
        ExpectCellsWhereLaidOut(*centre, "centre");
        CInk centreInk = Ink(*DrawAndRead(*centre));
        auto right = MakeText(font, u"HIx", 4.0f, 120.0f, 40.0f, CText::AlignTopRight);
        ExpectCellsWhereLaidOut(*right, "right");
        CInk rightInk = Ink(*DrawAndRead(*right));
        EXPECT_EQ(centreInk.left - leftInk.left, (120 - width) / 2);
        EXPECT_EQ(rightInk.left - leftInk.left, 120 - width);
        EXPECT_EQ(rightInk.right - rightInk.left, leftInk.right - leftInk.left);
        EXPECT_EQ(leftInk.top, centreInk.top);

        // Wrapped at a width: two words on two lines, the second starting at the left edge again.
        auto wrapped = MakeText(font, u"HIH HIH", 0.0f, float(font->MeasureText(u"HIH").width + 2), 90.0f,
                                CText::AlignTopLeft, true);
        ExpectCellsWhereLaidOut(*wrapped, "wrapped");
        const CFontImp& imp = *font->GetImp();
        CInk firstLine = Ink(*DrawAndRead(*wrapped));
        EXPECT_GE(firstLine.bottom - firstLine.top, imp.GetLineHeight());
        // Two lines with spacing: the second line's ink starts a line height and the spacing lower.
        auto one = MakeText(font, u"H");
        auto two = MakeText(font, u"\nH");
        CInk oneInk = Ink(*DrawAndRead(*one));
        CInk twoInk = Ink(*DrawAndRead(*two));
        EXPECT_EQ(twoInk.top - oneInk.top, imp.GetLineHeight() + imp.GetLineSpacing());
        EXPECT_EQ(twoInk.left, oneInk.left);
    }
}

TEST_F(TextPixelTest, LineSpacingMovesTheSecondLine)
{
    StartWithFonts({{"tight", CFontPlan{CFontImp::KindFreeTypeDynamic}},
                    {"loose", CFontPlan{CFontImp::KindFreeTypeDynamic, 16, "32-126", 0, true, 9}}});
    auto tight = MakeText(Font("tight"), u"H\nH");
    auto loose = MakeText(Font("loose"), u"H\nH");
    ExpectCellsWhereLaidOut(*loose, "loose");
    CInk tightInk = Ink(*DrawAndRead(*tight));
    CInk looseInk = Ink(*DrawAndRead(*loose));
    EXPECT_EQ(looseInk.top, tightInk.top);
    EXPECT_EQ(looseInk.bottom - tightInk.bottom, 9);
}

TEST_F(TextPixelTest, AKernedPairSitsCloserThanUnkerned)
{
    CFontPlan kerned{CFontImp::KindFreeTypeDynamic, 32};
    CFontPlan plain = kerned;
    plain.kerning = false;
    CFontPlan staticKerned{CFontImp::KindFreeTypeStatic, 32};
    CFontPlan staticPlain = staticKerned;
    staticPlain.kerning = false;
    StartWithFonts(
        {{"kerned", kerned}, {"plain", plain}, {"skerned", staticKerned}, {"splain", staticPlain}});
    for (auto [withId, withoutId] : {std::pair{"kerned", "plain"}, std::pair{"skerned", "splain"}})
    {
        SCOPED_TRACE(withId);
        CSharedPtr<CFont> with = Font(withId);
        CSharedPtr<CFont> without = Font(withoutId);
        const CFreeTypeFace* face = with->GetImp()->GetFace();
        ASSERT_TRUE(face && face->HasKerning());
        int32_t kerning = face->GetKerning(face->GetGlyphIndex(U'T'), face->GetGlyphIndex(U'o'));
        ASSERT_LT(kerning, 0);
        // The measured width shrinks by the kerning too.
        EXPECT_EQ(with->MeasureText(u"To").width, without->MeasureText(u"To").width + kerning);
        auto withText = MakeText(with, u"To", 8.0f);
        auto withoutText = MakeText(without, u"To", 8.0f);
        EXPECT_EQ(withText->GetPlaced()[1].x, withoutText->GetPlaced()[1].x + kerning);
        // On screen: the "o" alone moves left by the kerning.
        CInk withInk = Ink(*DrawAndRead(*withText));
        CInk withoutInk = Ink(*DrawAndRead(*withoutText));
        EXPECT_EQ(withInk.left, withoutInk.left);
        EXPECT_EQ(withInk.right, withoutInk.right + kerning);
    }
}

TEST_F(TextPixelTest, ADynamicFontDrawsItsOutlineAroundTheGlyphs)
{
    CFontPlan outlined{CFontImp::KindFreeTypeDynamic, 24};
    outlined.outline = 2;
    StartWithFonts({{"outlined", outlined}, {"plain", CFontPlan{CFontImp::KindFreeTypeDynamic, 24}}});
    for (const char* id : {"outlined", "plain"})
    {
        SCOPED_TRACE(id);
        bool hasOutline = std::string(id) == "outlined";
        auto text = MakeText(Font(id), u"I", 20.0f);
        ExpectCellsWhereLaidOut(*text, id);
        // Over grey, the outline shows as black around the white stem.
        Renderer().Clear(CRGBA::Black(), 1.0f);
        Renderer().SetTexture(0, nullptr);
        FillRect(0, 0, float(kWidth), float(kHeight), CRGBA(128, 128, 128, 255));
        text->Draw();
        std::unique_ptr<CBitmap> screen = Screen();
        CInk white = Ink(*screen, 200);
        ASSERT_GT(white.count, 10);
        int32_t middle = (white.top + white.bottom) / 2;
        // Two pixels beyond the stem on both sides, and above it.
        uint32_t beside = hasOutline ? 0xFF000000u : 0xFF808080u;
        EXPECT_TRUE(PixelNear(*screen, white.left - 2, middle, beside, 8));
        EXPECT_TRUE(PixelNear(*screen, white.right + 2, middle, beside, 8));
        EXPECT_TRUE(PixelNear(*screen, (white.left + white.right) / 2, white.top - 2, beside, 8));
        // Further out, the background again.
        EXPECT_TRUE(PixelNear(*screen, white.left - 4, middle, 0xFF808080u, 2));
        EXPECT_TRUE(PixelNear(*screen, (white.left + white.right) / 2, middle, 0xFFFFFFFFu, 8));
    }
}

TEST_F(TextPixelTest, ALabelIsOneDrawCallPerPage)
{
    StartWithFonts(kAllKinds);
    std::u16string hundred;
    for (int i = 0; i < 100; ++i)
        hundred += char16_t(u'!' + i % 90);
    for (const auto& [id, plan] : kAllKinds)
    {
        SCOPED_TRACE(id);
        auto text = MakeText(Font(id), hundred, 0.0f, 128.0f, 96.0f, CText::AlignTopLeft, true);
        EXPECT_EQ(text->GetPlaced().size(), 100u);
        EXPECT_EQ(text->GetOperationCount(), 1u);
        // The device counts a draw call when it sends it, at the latest when the scene ends.
        Renderer().SetTexture(0, nullptr);
        Renderer().EndScene();
        Renderer().BeginScene();
        uint64_t before = Device().GetDrawCallCount();
        text->Draw();
        Renderer().EndScene();
        Renderer().BeginScene();
        EXPECT_EQ(Device().GetDrawCallCount() - before, 1u);
    }
}

TEST_F(TextPixelTest, GlyphsFillingAPageStartAnotherAndKeepTheirPlaces)
{
    // Small pages: the printable ASCII set at 24 pixels needs several.
    CFontPlan small{CFontImp::KindFreeTypeDynamic, 24};
    small.pageWidth = 64;
    small.pageHeight = 64;
    StartWithFonts({{"small", small}});
    CSharedPtr<CFont> font = Font("small");
    auto first = MakeText(font, u"ABCDEF", 0.0f);
    const CFontImp& imp = *font->GetImp();
    const CFontImp::CEntry* a = imp.FindGlyph(u'A');
    ASSERT_TRUE(a);
    struct
    {
        int32_t page, x, y;
    } placedA{a->glyph->page, a->glyph->x, a->glyph->y};
    std::u16string all;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        all += c;
    auto everything = MakeText(font, all, 0.0f, 128.0f, 96.0f, CText::AlignTopLeft, true);
    auto* dynamic = dynamic_cast<const CFontImpFreeTypeDynamic*>(&imp);
    ASSERT_TRUE(dynamic);
    EXPECT_GT(dynamic->GetPageCount(), 2u);
    EXPECT_EQ(a->glyph->page, placedA.page);
    EXPECT_EQ(a->glyph->x, placedA.x);
    EXPECT_EQ(a->glyph->y, placedA.y);
    // Rows advance by their tallest cell: no two cells of a page overlap, every cell lies in its page.
    std::vector<const CCharImp*> cells;
    for (char16_t c = u'!'; c <= u'~'; ++c)
        if (const CFontImp::CEntry* entry = imp.FindGlyph(c))
            if (entry->glyph->width > 0)
                cells.push_back(entry->glyph);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        EXPECT_LE(cells[i]->x + cells[i]->width, 64);
        EXPECT_LE(cells[i]->y + cells[i]->height, 64);
        for (size_t j = i + 1; j < cells.size(); ++j)
            if (cells[i]->page == cells[j]->page)
            {
                EXPECT_TRUE(cells[i]->x + cells[i]->width <= cells[j]->x ||
                            cells[j]->x + cells[j]->width <= cells[i]->x ||
                            cells[i]->y + cells[i]->height <= cells[j]->y ||
                            cells[j]->y + cells[j]->height <= cells[i]->y)
                    << "cells overlap";
            }
    }
    // The texts draw their glyphs from the right pages, one operation per page used.
    EXPECT_EQ(everything->GetOperationCount(), dynamic->GetPageCount());
    ExpectCellsWhereLaidOut(*first, "first text after more pages");
    // Alternating pages still make one operation per page.
    std::u16string alternate;
    alternate += u'A';
    alternate += u'~';
    alternate += u'B';
    alternate += u'}';
    auto mixed = MakeText(font, alternate);
    std::set<int32_t> pages;
    for (const CText::CPlaced& placed : mixed->GetPlaced())
        pages.insert(placed.entry->glyph->page);
    EXPECT_EQ(mixed->GetOperationCount(), pages.size());
}

} // namespace
} // namespace Engine::Test
