// The scrollable window: the view its bars leave and the bars' places, the content moved by the scroll
// position and the bars following it, the bars dragged and clicked scrolling the content, objects
// attached going into the content, the content reached only through the view, the description and the
// saved record; and its drawing, where the content is cut off at the view.
#include <gtest/gtest.h>

#include <memory>
#include <numbers>

#include "GUITestKit.h"
#include "gui/GUIButton.h"
#include "gui/GUIImage.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUIScrollableWindow.h"
#include "input/Input.h"
#include "render/GLFixture.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

// A window 200 × 100 with its box between (0, 0) and (200, 100), over a content of 400 × 300.
std::unique_ptr<CGUIScrollableWindow> MakeWindow()
{
    auto window = std::make_unique<CGUIScrollableWindow>("sw");
    window->mSize.SetValue({200, 100});
    window->mPivot.SetValue({-100, -50});
    window->mContentSize.SetValue({400, 300});
    window->UpdateWorldTransform();
    return window;
}

TEST(ScrollableWindow, TheViewIsWhatTheVisibleBarsLeave)
{
    const struct
    {
        bool horizontal, vertical;
        float scrollWidth;
        float viewX, viewY, storedWidth;
    } cases[] = {
        {true, true, 10, 190, 90, 10},   {true, false, 10, 200, 90, 10},
        {false, true, 10, 190, 100, 10}, {false, false, 10, 200, 100, 10},
        {true, true, 30, 170, 70, 30},   {true, true, 80, 150, 50, 50}, // held to half the smaller side
        {true, true, 3, 190, 90, 10},                                   // at least 10
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.horizontal << c.vertical << " width " << c.scrollWidth);
        auto window = MakeWindow();
        window->ShowScroll(false, c.horizontal);
        window->ShowScroll(true, c.vertical);
        window->mScrollWidth.SetValue(c.scrollWidth);
        EXPECT_EQ(window->mScrollWidth.GetValue(), c.storedWidth);
        EXPECT_EQ(window->GetViewSize(), CVector2(c.viewX, c.viewY));
        EXPECT_EQ(window->IsScrollShown(false), c.horizontal);
        EXPECT_EQ(window->IsScrollShown(true), c.vertical);
        // Each bar is as long as the view and pages by it.
        CGUIScrollBar& h = window->GetHScroll();
        CGUIScrollBar& v = window->GetVScroll();
        EXPECT_EQ(h.GetSize(), CVector2(c.viewX, c.storedWidth));
        EXPECT_EQ(v.GetSize(), CVector2(c.viewY, c.storedWidth));
        EXPECT_EQ(h.mLargeChange.GetValue(), c.viewX);
        EXPECT_EQ(v.mLargeChange.GetValue(), c.viewY);
    }

    // The horizontal bar along the bottom from the left edge, the vertical one down the right edge.
    auto window = MakeWindow();
    const CRectF& h = window->GetHScroll().GetWorldBounds();
    EXPECT_EQ(h, CRectF(0, 0, 190, 10));
    const CRectF& v = window->GetVScroll().GetWorldBounds();
    EXPECT_NEAR(v.x1, 190, 1e-3);
    EXPECT_NEAR(v.x2, 200, 1e-3);
    EXPECT_NEAR(v.y1, 10, 1e-3);
    EXPECT_NEAR(v.y2, 100, 1e-3);
    EXPECT_FLOAT_EQ(window->GetVScroll().GetAngle(), -std::numbers::pi_v<float> / 2);
    EXPECT_EQ(window->GetHScroll().mMax.GetValue(), 400);
    EXPECT_EQ(window->GetVScroll().mMax.GetValue(), 300);

    // A smaller window keeps its sides at 20 or more and its bars at half the smaller side at most.
    window->mScrollWidth.SetValue(40);
    window->mSize.SetValue({5, 60});
    EXPECT_EQ(window->GetSize(), CVector2(20, 60));
    EXPECT_EQ(window->mScrollWidth.GetValue(), 10);
    EXPECT_EQ(window->GetViewSize(), CVector2(10, 50));
}

TEST(ScrollableWindow, TheScrollPositionMovesTheContentAndTheBars)
{
    auto window = MakeWindow();
    auto image = std::make_unique<CGUIImage>("pic");
    image->mPosition.SetValue({10, -10});
    ASSERT_TRUE(window->GetContent().GetChildren().Add(image.get()));
    CGUIImage* pic = image.release();
    // The content hangs down and right from the window's top-left corner.
    EXPECT_EQ(window->GetContent().GetSize(), CVector2(400, 300));
    EXPECT_EQ(window->GetContent().GetWorldBounds(), CRectF(0, -200, 400, 100));
    EXPECT_EQ(pic->GetWorldPosition(), CVector2(10, 90));

    window->mScrollPosition.SetValue({0, 50});
    EXPECT_EQ(window->GetContent().GetWorldPosition(), CVector2(0, 150));
    EXPECT_EQ(pic->GetWorldPosition(), CVector2(10, 140));
    EXPECT_EQ(window->GetVScroll().mValue.GetValue(), 50);
    EXPECT_EQ(window->GetHScroll().mValue.GetValue(), 0);

    window->mScrollPosition.SetValue({30, 20});
    EXPECT_EQ(pic->GetWorldPosition(), CVector2(-20, 110));
    EXPECT_EQ(window->GetHScroll().mValue.GetValue(), 30);
    EXPECT_EQ(window->GetVScroll().mValue.GetValue(), 20);

    // A wider content widens the horizontal bar's range; the window moved, the content goes with it.
    window->mContentSize.SetValue({1000, 300});
    EXPECT_EQ(window->GetHScroll().mMax.GetValue(), 1000);
    window->mPosition.SetValue({100, 0});
    EXPECT_EQ(pic->GetWorldPosition(), CVector2(80, 110));
}

TEST(ScrollableWindow, AttachedObjectsGoIntoTheContentWhereTheyWere)
{
    auto root = std::make_unique<CGameObject>("root");
    auto window = MakeWindow();
    CGUIScrollableWindow* sw = window.get();
    ASSERT_TRUE(root->GetChildren().Add(window.release()));
    sw->mScrollPosition.SetValue({0, 50});
    auto image = std::make_unique<CGUIImage>("pic");
    image->mPosition.SetValue({30, 40});
    CGUIImage* pic = image.get();
    ASSERT_TRUE(root->GetChildren().Add(image.release()));
    root->UpdateWorldTransform();

    ASSERT_TRUE(sw->AttachKeepingWorld(pic));
    EXPECT_EQ(pic->GetParent(), &sw->GetContent());
    EXPECT_TRUE(sw->GetChildren().IsEmpty());
    EXPECT_EQ(pic->GetWorldPosition(), CVector2(30, 40));
    // From now on it scrolls with the content.
    sw->mScrollPosition.SetValue({0, 0});
    EXPECT_EQ(pic->GetWorldPosition(), CVector2(30, -10));
}

class ScrollableWindowMouse : public CControlMouseTest<CGUIScrollableWindow>
{
protected:
    std::unique_ptr<CGUIScrollableWindow> MakeControl() override { return MakeWindow(); }
};

TEST_F(ScrollableWindowMouse, DraggingTheVerticalSliderScrolls)
{
    // The track is 90 - 2 × 10 = 70 long for a range of 300: the slider (21 long) hangs from y = 90.
    MoveTo(195, 80);
    ASSERT_EQ(mMouse->GetHovered(), &mControl->GetVScroll().GetSlider());
    mMouse->Press();
    MoveTo(195, 45);
    EXPECT_FLOAT_EQ(mControl->GetVScroll().mValue.GetValue(), 150.0f);
    EXPECT_FLOAT_EQ(mControl->mScrollPosition.GetValue().y, 150.0f);
    EXPECT_FLOAT_EQ(mControl->GetContent().GetWorldPosition().y, 250.0f);
    mMouse->Release();
    EXPECT_FLOAT_EQ(mControl->mScrollPosition.GetValue().y, 150.0f);
    EXPECT_FLOAT_EQ(mControl->mScrollPosition.GetValue().x, 0.0f);
}

TEST_F(ScrollableWindowMouse, ClickingTheStepButtonsScrolls)
{
    mControl->GetHScroll().mSmallChange.SetValue(25);
    for (float expected : {25.0f, 50.0f})
    {
        // The right step button of the horizontal bar spans x 180..190 along the bottom.
        MoveTo(185, 5);
        mMouse->Press();
        mMouse->Release();
        EXPECT_EQ(mControl->mScrollPosition.GetValue(), CVector2(expected, 0));
        EXPECT_EQ(mControl->GetContent().GetWorldPosition(), CVector2(-expected, 100));
    }
}

TEST_F(ScrollableWindowMouse, TheContentIsReachedOnlyThroughTheView)
{
    mControl->ShowScroll(false, false);
    mControl->ShowScroll(true, false);
    auto image = std::make_unique<CGUIImage>("pic");
    image->mPosition.SetValue({50, -50});
    image->mSize.SetValue({40, 40});
    CGUIImage* pic = image.get();
    ASSERT_TRUE(mControl->GetContent().GetChildren().Add(image.release()));
    EXPECT_EQ(mControl->HitTest({50, 50}), pic);
    // Scrolled down by 50 the image spans y -20..20, partly below the window.
    mControl->mScrollPosition.SetValue({0, -50});
    EXPECT_EQ(mControl->HitTest({50, -10}), nullptr) << "below the window, though inside the content";
    EXPECT_EQ(mControl->HitTest({50, 10}), pic);
    // Elsewhere in the view the content itself is under the point.
    EXPECT_EQ(mControl->HitTest({150, 10}), &mControl->GetContent());
    // The bars shown again cover their strips: the content under them is not reached.
    mControl->ShowScroll(false, true);
    EXPECT_NE(mControl->HitTest({50, 5}), pic);
    std::vector<CGameObject*> hits;
    mControl->CollectHits({50, 5}, hits);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), pic), 0);
    hits.clear();
    mControl->CollectHits({50, 15}, hits);
    EXPECT_EQ(std::count(hits.begin(), hits.end(), pic), 1);
}

TEST(ScrollableWindow, TheDescriptionAndTheSavedRecordKeepContentAndBars)
{
    auto read =
        ReadControl("<SCROLLABLEWINDOW name='sw' size='200;100' pivot='-100;-50' content_size='400;300' "
                    "scroll_position='20;50' scroll_width='12' scroll_btn_size='14'><INTERNAL>"
                    "<SCROLLBAR name='hscroll' default_color='255;255;0;0'/>"
                    "<WINDOW name='content'><IMAGE name='pic' position='10;-10'/></WINDOW>"
                    "<SCROLLBAR name='other' default_color='255;0;255;0'/>"
                    "</INTERNAL></SCROLLABLEWINDOW>");
    auto* window = dynamic_cast<CGUIScrollableWindow*>(read.get());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->GetContent().GetName(), "");
    EXPECT_EQ(window->GetHScroll().GetName(), "");
    EXPECT_EQ(window->GetHScroll().GetMaterial(0)->GetColor(), CRGBA(255, 0, 0, 255));
    EXPECT_EQ(window->GetVScroll().mValue.GetValue(), 50);
    EXPECT_EQ(window->GetHScroll().mValue.GetValue(), 20);
    EXPECT_EQ(window->GetVScroll().mBtnSize.GetValue(), 14);
    EXPECT_EQ(window->GetHScroll().mBtnSize.GetValue(), 14);
    EXPECT_EQ(window->GetViewSize(), CVector2(188, 88));
    EXPECT_FLOAT_EQ(window->GetVScroll().GetAngle(), -std::numbers::pi_v<float> / 2);
    CGUIImage* pic = Child<CGUIImage>(window->GetContent(), "pic");
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->GetWorldPosition(), CVector2(-10, 140));

    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(*window, saved));
    saved.Seek(0, 0);
    CGUIScrollableWindow copy;
    ASSERT_TRUE(DeserializeObject(copy, saved));
    copy.UpdateWorldTransform();
    EXPECT_EQ(copy.mScrollPosition.GetValue(), CVector2(20, 50));
    EXPECT_EQ(copy.GetVScroll().mValue.GetValue(), 50);
    EXPECT_EQ(copy.GetViewSize(), CVector2(188, 88));
    EXPECT_EQ(copy.GetHScroll().GetMaterial(0)->GetColor(), CRGBA(255, 0, 0, 255));
    CGUIImage* copied = Child<CGUIImage>(copy.GetContent(), "pic");
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetWorldPosition(), CVector2(-10, 140));

    // Read again, the old content goes.
    ASSERT_TRUE(window->ReadXml(pugi::xml_document().append_child("SCROLLABLEWINDOW")));
    EXPECT_TRUE(window->GetContent().GetChildren().IsEmpty());

    // A record cut short is refused.
    CMemoryStream cut(1024, saved.GetData(), saved.GetSize() - 3);
    CGUIScrollableWindow other;
    EXPECT_FALSE(DeserializeObject(other, cut));
}

// Design units are pixels, y up; rows of the read-back screen count from the top.
class ScrollableWindowPixels : public CGLFixture
{
};

TEST_F(ScrollableWindowPixels, TheContentIsCutOffAtTheView)
{
    // The window spans x 14..114 and y 8..88; with bars 10 thick its view is x 14..104, y 18..88. The bars
    // are see-through, so whatever shows in their strips is drawn there by something else.
    const std::string clear = "default_color='0;0;0;0'";
    const std::string bar = "<INTERNAL><BUTTON name='btnleft' " + clear + "/><BUTTON name='btnright' " +
                            clear + "/><BUTTON name='btnslider' " + clear + "/></INTERNAL>";
    std::unique_ptr<CGameObject> read = ReadControl(
        "<SCROLLABLEWINDOW position='64;48' size='100;80' default_color='255;0;0;128' content_size='200;200' "
        "scroll_width='10'>"
        "<INTERNAL><SCROLLBAR name='hscroll' " +
        clear + ">" + bar + "</SCROLLBAR><SCROLLBAR name='vscroll' " + clear + ">" + bar +
        "</SCROLLBAR>"
        "<WINDOW name='content' default_color='0;0;0;0'>"
        // Red at the view's top-left corner, green reaching under the vertical bar, yellow under the
        // horizontal one, white scrolled out beyond the window's top.
        "<IMAGE name='red' position='0;0' pivot='-10;10' size='20;20' default_color='255;255;0;0'/>"
        "<IMAGE name='green' position='80;-30' pivot='-15;10' size='30;20' default_color='255;0;255;0'/>"
        "<IMAGE name='yellow' position='30;-60' pivot='-10;10' size='20;20' default_color='255;255;255;0'/>"
        "</WINDOW></INTERNAL></SCROLLABLEWINDOW>");
    auto* window = dynamic_cast<CGUIScrollableWindow*>(read.get());
    ASSERT_TRUE(window);
    ASSERT_EQ(window->GetViewSize(), CVector2(90, 70));

    auto draw = [&]
    {
        Renderer().SetModelViewMatrix(CMatrix3());
        Renderer().Clear(CRGBA::Black(), 1.0f);
        window->Render();
        EXPECT_EQ(Renderer().GetClipDepth(), 0u);
        return Screen();
    };
    // Rows: y = 88 is row 8, y = 18 is row 78.
    std::unique_ptr<CBitmap> screen = draw();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(PixelNear(*screen, 20, 12, 0xFFFF0000)) << "red in the view";
    EXPECT_TRUE(PixelNear(*screen, 100, 42, 0xFF00FF00)) << "green in the view";
    EXPECT_TRUE(PixelNear(*screen, 108, 42, 0xFF000080)) << "green cut off under the vertical bar";
    EXPECT_TRUE(PixelNear(*screen, 50, 72, 0xFFFFFF00)) << "yellow in the view";
    EXPECT_TRUE(PixelNear(*screen, 50, 82, 0xFF000080)) << "yellow cut off under the horizontal bar";
    EXPECT_TRUE(PixelNear(*screen, 60, 30, 0xFF000080)) << "the window's own colour around";

    // Scrolled by (0, 15) the red one leaves at the top except for its last 5 units.
    window->mScrollPosition.SetValue({0, 15});
    window->UpdateWorldTransform();
    screen = draw();
    EXPECT_TRUE(PixelNear(*screen, 20, 10, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*screen, 20, 14, 0xFF000080));
    EXPECT_TRUE(PixelNear(*screen, 20, 6, 0xFF000000)) << "nothing above the window";
    EXPECT_TRUE(PixelNear(*screen, 50, 72, 0xFFFFFF00)) << "yellow now fully in the view";
    EXPECT_TRUE(PixelNear(*screen, 50, 68, 0xFFFFFF00));
}

} // namespace
} // namespace Engine::Test
