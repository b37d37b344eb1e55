// The window, label, button and check box drawn for real (headless OpenGL, pixels read back), with
// fonts made from DejaVu Sans: a label's text sits where its alignment and padding put it, a button shows
// the material and text colour of its state as the mouse hovers, presses and leaves, a check box shows
// its checked look after a click, and a window cuts off a child that sticks out.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "GUITestKit.h"
#include "gui/GUIButton.h"
#include "gui/GUICheckBox.h"
#include "gui/GUIImage.h"
#include "gui/GUILabel.h"
#include "gui/GUIWindow.h"
#include "text/FontTestKit.h"

namespace Engine::Test
{
namespace
{

struct CInk
{
    int32_t left = INT_MAX, right = INT_MIN, top = INT_MAX, bottom = INT_MIN;
    int32_t count = 0;
};

// Design units are pixels, y up; rows of the read-back screen count from the top.
class ControlPixels : public CFontFixture
{
protected:
    void SetUp() override
    {
        CFontFixture::SetUp();
        StartWithFonts({{"sans", CFontPlan{}}});
    }

    std::unique_ptr<CBitmap> Draw(CGameObject& iObject)
    {
        Renderer().SetModelViewMatrix(CMatrix3());
        Renderer().Clear(CRGBA::Black(), 1.0f);
        iObject.Update();
        iObject.Render();
        EXPECT_EQ(Renderer().GetClipDepth(), 0u);
        return Screen();
    }

    // Pixels within iTolerance of the 0xRRGGBB colour in every channel.
    static CInk Ink(const CBitmap& iScreen, uint32_t iColor, int iTolerance = 8)
    {
        CInk ink;
        for (int32_t y = 0; y < iScreen.GetHeight(); ++y)
            for (int32_t x = 0; x < iScreen.GetWidth(); ++x)
            {
                uint32_t pixel = iScreen.GetColor(x, y);
                bool near = true;
                for (int shift = 0; shift < 24; shift += 8)
                    near = near &&
                           std::abs(int(pixel >> shift & 0xFF) - int(iColor >> shift & 0xFF)) <= iTolerance;
                if (!near)
                    continue;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
        return ink;
    }
};

TEST_F(ControlPixels, ALabelsTextSitsWhereItsAlignmentPutsIt)
{
    // The box spans columns 8..119 and rows 12..83 (112 × 72).
    const int32_t left = 8, right = 119, top = 12, bottom = 83;
    auto drawLabel = [&](int32_t iAlignment, const std::string& iPadding)
    {
        std::unique_ptr<CGameObject> label =
            ReadControl("<LABEL position='64;48' size='112;72' default_color='0;0;0;0' font='sans' text='HIH'"
                        " text_color='255;255;255;255' aligment='" +
                        std::to_string(iAlignment) + "' text_padding='" + iPadding + "'/>");
        EXPECT_TRUE(label);
        std::unique_ptr<CBitmap> screen = label ? Draw(*label) : nullptr;
        CInk ink = screen ? Ink(*screen, 0xFFFFFF, 120) : CInk();
        EXPECT_GT(ink.count, 20);
        // Nothing outside the box.
        EXPECT_GE(ink.left, left);
        EXPECT_LE(ink.right, right);
        EXPECT_GE(ink.top, top);
        EXPECT_LE(ink.bottom, bottom);
        return ink;
    };
    // Top left: the glyphs start at the box's corner (less their bearing and the line's ascent).
    const CInk corner = drawLabel(CText::AlignTopLeft, "0;0;0;0");
    EXPECT_LE(corner.left - left, 3);
    EXPECT_LE(corner.top - top, 8);
    const CFontImp::CSize size = Font("sans")->MeasureText(u"HIH");
    const int32_t spareX = 112 - size.width, spareY = 72 - size.height;
    ASSERT_GT(spareX, 40);
    ASSERT_GT(spareY, 40);
    // Elsewhere the same glyphs move by what the box (less its padding) leaves over.
    struct CCase
    {
        int32_t alignment;
        const char* padding;
        int32_t dx;
        int32_t dy;
    };
    for (const CCase& item : {CCase{CText::AlignTopRight, "0;0;0;0", spareX, 0},
                              CCase{CText::AlignMiddleCentre, "0;0;0;0", spareX / 2, spareY / 2},
                              CCase{CText::AlignBottomRight, "0;0;0;0", spareX, spareY},
                              CCase{CText::AlignMiddleLeft, "0;0;0;0", 0, spareY / 2},
                              // Padding moves the edges it names: left 20, top 25, right 40, bottom 30.
                              CCase{CText::AlignTopLeft, "20;25;0;0", 20, 25},
                              CCase{CText::AlignBottomLeft, "20;0;0;30", 20, spareY - 30},
                              CCase{CText::AlignTopRight, "0;25;40;0", spareX - 40, 25}})
    {
        SCOPED_TRACE(testing::Message() << "alignment " << item.alignment << ", padding " << item.padding);
        CInk ink = drawLabel(item.alignment, item.padding);
        EXPECT_EQ(ink.left - corner.left, item.dx);
        EXPECT_EQ(ink.right - ink.left, corner.right - corner.left);
        EXPECT_LE(std::abs(ink.top - corner.top - item.dy), 1);
    }
}

TEST_F(ControlPixels, ALabelWithoutItsFontDrawsOnlyItsSprite)
{
    std::unique_ptr<CGameObject> label = ReadControl(
        "<LABEL position='64;48' size='112;72' default_color='255;0;0;255' font='missing' text='HIH'"
        " text_color='255;255;255;255'/>");
    std::unique_ptr<CBitmap> screen = Draw(*label);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Ink(*screen, 0xFFFFFF, 120).count, 0);
    EXPECT_TRUE(PixelNear(*screen, 64, 48, 0xFF0000FF));
}

// A button of 80 × 40 around the middle (columns 24..103, rows 28..67) with a material and a text colour
// for each state.
const char* const kButtonLooks = " position='64;48' size='80;40' font='sans' text='OK'"
                                 " default_color='255;0;0;255' text_color='255;255;255;0'"
                                 " hover_color='255;0;255;0' text_color_hover='255;255;0;255'"
                                 " pressed_color='255;255;0;0' text_color_pressed='255;0;255;255'"
                                 " disabled_color='255;128;128;128' text_color_disabled='255;255;255;255'";

struct CLook
{
    const char* name;
    uint32_t material;
    uint32_t text;
};
const CLook kNormal{"normal", 0xFF0000FF, 0xFFFF00};
const CLook kHover{"hover", 0xFF00FF00, 0xFF00FF};
const CLook kPressed{"pressed", 0xFFFF0000, 0x00FFFF};
const CLook kDisabled{"disabled", 0xFF808080, 0xFFFFFF};

class ButtonPixels : public ControlPixels
{
protected:
    // The corner shows the state's material, the middle its text colour and no other state's.
    void ExpectLook(CGameObject& iButton, const CLook& iLook)
    {
        SCOPED_TRACE(iLook.name);
        std::unique_ptr<CBitmap> screen = Draw(iButton);
        ASSERT_TRUE(screen);
        EXPECT_TRUE(PixelNear(*screen, 26, 30, iLook.material));
        EXPECT_TRUE(PixelNear(*screen, 101, 65, iLook.material));
        EXPECT_TRUE(PixelNear(*screen, 20, 48, 0xFF000000));
        CInk ink = Ink(*screen, iLook.text);
        EXPECT_GT(ink.count, 10);
        EXPECT_GE(ink.left, 24);
        EXPECT_LE(ink.right, 103);
        for (const CLook* other : {&kNormal, &kHover, &kPressed, &kDisabled})
        {
            if (other->text == iLook.text)
                continue;
            EXPECT_EQ(Ink(*screen, other->text).count, 0) << other->name;
        }
    }
};

TEST_F(ButtonPixels, AButtonShowsTheLookOfItsState)
{
    std::unique_ptr<CGameObject> button = ReadControl(std::string("<BUTTON") + kButtonLooks + "/>");
    ASSERT_TRUE(button);
    CMouse mouse(*button);
    ExpectLook(*button, kNormal);
    mouse.MoveTo(64, 48);
    ExpectLook(*button, kHover);
    mouse.Press();
    ExpectLook(*button, kPressed);
    mouse.Release();
    ExpectLook(*button, kHover);
    mouse.Press();
    mouse.MoveTo(5, 5);
    ExpectLook(*button, kNormal);

    // Disabled, it keeps its disabled look whatever the mouse does.
    static_cast<CGUIButton&>(*button).mEnabled.SetValue(false);
    ExpectLook(*button, kDisabled);
    mouse.MoveTo(64, 48);
    mouse.Press();
    ExpectLook(*button, kDisabled);
    mouse.Release();
    static_cast<CGUIButton&>(*button).mEnabled.SetValue(true);
    ExpectLook(*button, kHover);
}

TEST_F(ButtonPixels, ACheckBoxShowsItsCheckedLookAfterAClick)
{
    std::unique_ptr<CGameObject> object = ReadControl(std::string("<CHECKBOX") + kButtonLooks + "/>");
    ASSERT_TRUE(object);
    auto& box = static_cast<CGUICheckBox&>(*object);
    // What a game's on_mouse_up text does with a check box: flip it.
    CEventLog script;
    script.mOnEvent = [](CGameObject& iObject, int iEvent)
    {
        if (iEvent == IGameObjectEventListener::EventMouseUp)
        {
            auto& target = static_cast<CGUICheckBox&>(iObject);
            target.mChecked.SetValue(!target.IsChecked());
        }
    };
    box.SetEventListener(&script);
    CMouse mouse(box);
    mouse.MoveTo(64, 48);
    ExpectLook(box, kHover);
    mouse.Press();
    mouse.Release();
    EXPECT_TRUE(box.IsChecked());
    ExpectLook(box, kPressed);
    mouse.MoveTo(5, 5);
    ExpectLook(box, kNormal);

    mouse.MoveTo(64, 48);
    mouse.Press();
    mouse.Release();
    EXPECT_FALSE(box.IsChecked());
    ExpectLook(box, kHover);
}

TEST_F(ControlPixels, AWindowCutsOffAChildThatSticksOut)
{
    // The window spans columns 44..83 and rows 28..67; its image child reaches to column 113.
    std::unique_ptr<CGameObject> window =
        ReadControl("<WINDOW position='64;48' size='40;40' default_color='255;0;0;255'>"
                    "<IMAGE name='wide' position='30;0' size='40;20' default_color='255;255;0;0'/>"
                    "<WINDOW name='inner' position='-15;-15' size='10;10' default_color='255;0;255;0'>"
                    "<IMAGE name='deep' position='0;-10' size='4;30' default_color='255;255;255;255'/>"
                    "</WINDOW>"
                    "</WINDOW>");
    ASSERT_TRUE(window);
    std::unique_ptr<CBitmap> screen = Draw(*window);
    ASSERT_TRUE(screen);
    EXPECT_TRUE(PixelNear(*screen, 50, 40, 0xFF0000FF));
    EXPECT_TRUE(PixelNear(*screen, 80, 48, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*screen, 86, 48, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 110, 48, 0xFF000000));
    // The nested window (columns 44..53, rows 58..67) cuts its own child within the outer one.
    EXPECT_TRUE(PixelNear(*screen, 45, 60, 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*screen, 49, 66, 0xFFFFFFFF));
    EXPECT_TRUE(PixelNear(*screen, 49, 56, 0xFF0000FF));
    EXPECT_TRUE(PixelNear(*screen, 49, 70, 0xFF000000));
    EXPECT_EQ(Ink(*screen, 0xFF0000).right, 83);

    // The clip goes with the window: what is drawn afterwards is drawn everywhere.
    Renderer().SetModelViewMatrix(CMatrix3());
    FillRect(100, 10, 120, 20, CRGBA(255, 255, 0, 255));
    screen = Screen();
    EXPECT_TRUE(PixelNear(*screen, 110, 80, 0xFFFFFF00));

    // Without the window's clip the child shows in full.
    std::unique_ptr<CGameObject> image =
        ReadControl("<IMAGE position='64;48' size='40;40' default_color='255;0;0;255'>"
                    "<IMAGE name='wide' position='30;0' size='40;20' default_color='255;255;0;0'/></IMAGE>");
    screen = Draw(*image);
    EXPECT_TRUE(PixelNear(*screen, 110, 48, 0xFFFF0000));
}

} // namespace
} // namespace Engine::Test
