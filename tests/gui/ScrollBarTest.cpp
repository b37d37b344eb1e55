// The scroll bar: its slider's size and place for values, ranges and sizes (a track of no width
// included), the rules its settings keep, the step buttons and the slider dragged with the mouse, its
// own handlers hearing its buttons, its description and saved record, and its buttons forgotten with it.
#include <gtest/gtest.h>

#include <memory>

#include "gui/GUIButton.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUITestKit.h"
#include "input/Input.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

// A bar 220 wide and 20 high with its box between (0, 0) and (220, 20).
std::unique_ptr<CGUIScrollBar> MakeBar()
{
    auto bar = std::make_unique<CGUIScrollBar>("bar");
    bar->mSize.SetValue({220, 20});
    bar->mPivot.SetValue({-110, -10});
    bar->UpdateWorldTransform();
    return bar;
}

TEST(ScrollBar, TheSliderShowsThePageWithinTheRange)
{
    const struct
    {
        float width, btnSize, min, max, largeChange, value;
        float sliderWidth, sliderLeft;
    } cases[] = {
        {220, 10, 0, 100, 10, 0, 20, 10},         // a tenth of the 200-wide track, at its start
        {220, 10, 0, 100, 10, 45, 20, 100},       // 45 of 100: 90 along the track
        {220, 10, 0, 100, 10, 90, 20, 190},       // the last page touches the right button
        {220, 10, 50, 50, 0, 50, 200, 10},        // no range: the slider fills the track
        {220, 10, -100, 100, 200, -100, 200, 10}, // the page is the whole range
        {25, 10, 0, 100, 10, 50, 0.5f, 12.5f},    // buttons of 10 on a bar of 25 leave a track of 5
        {20, 10, 0, 100, 10, 50, 0.5f, 10},       // a bar of 20 holds its buttons to (20 - 5) / 2
    };
    for (const auto& c : cases)
    {
        auto bar = MakeBar();
        bar->mSize.SetValue({c.width, 20});
        bar->mPivot.SetValue({-c.width / 2, -10});
        bar->mBtnSize.SetValue(c.btnSize);
        bar->mMin.SetValue(c.min);
        bar->mMax.SetValue(c.max);
        bar->mLargeChange.SetValue(c.largeChange);
        bar->mValue.SetValue(c.value);
        EXPECT_FLOAT_EQ(bar->GetSliderWidth(), c.sliderWidth) << c.width << " " << c.value;
        // The slider's box starts at its position, as do the buttons'.
        EXPECT_FLOAT_EQ(bar->GetSlider().GetPosition().x, c.sliderLeft) << c.width << " " << c.value;
        EXPECT_FLOAT_EQ(bar->GetLeftButton().GetPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(bar->GetRightButton().GetPosition().x, c.width);
        EXPECT_FLOAT_EQ(bar->GetSlider().GetSize().x, c.sliderWidth);
    }
}

TEST(ScrollBar, SettingsKeepTheirRules)
{
    auto bar = MakeBar();
    // A minimum above the maximum raises it; the value follows; the page shrinks to the range.
    bar->mValue.SetValue(40);
    bar->mMin.SetValue(150);
    EXPECT_EQ(bar->mMax.GetValue(), 150.0f);
    EXPECT_EQ(bar->mValue.GetValue(), 150.0f);
    EXPECT_EQ(bar->mLargeChange.GetValue(), 0.0f);
    // The next page size written is at least 1.
    bar->mLargeChange.SetValue(0.25f);
    EXPECT_EQ(bar->mLargeChange.GetValue(), 1.0f);
    bar->mMax.SetValue(100);
    EXPECT_EQ(bar->mMin.GetValue(), 100.0f);
    bar->mMin.SetValue(0);
    bar->mLargeChange.SetValue(500);
    EXPECT_EQ(bar->mLargeChange.GetValue(), 100.0f);
    bar->mValue.SetValue(-5);
    EXPECT_EQ(bar->mValue.GetValue(), 0.0f);
    bar->mBtnSize.SetValue(400);
    EXPECT_EQ(bar->mBtnSize.GetValue(), 107.5f);

    // Read without "max", the range is empty and the value stays at 0.
    auto read = ReadControl("<SCROLLBAR name='s' value='30'/>");
    auto* plain = dynamic_cast<CGUIScrollBar*>(read.get());
    ASSERT_TRUE(plain);
    plain->mValue.SetValue(30);
    EXPECT_EQ(plain->mMax.GetValue(), 0.0f);
    EXPECT_EQ(plain->mValue.GetValue(), 0.0f);
}

class ScrollBarMouse : public CControlMouseTest<CGUIScrollBar>
{
protected:
    std::unique_ptr<CGUIScrollBar> MakeControl() override { return MakeBar(); }
};

TEST_F(ScrollBarMouse, StepButtonsMoveByTheSmallChangeAndNeverPastTheLastPage)
{
    const struct
    {
        float start, x, expected;
    } cases[] = {
        {5, 5, 4},     // left button
        {0, 5, 0},     // held at the minimum
        {89, 215, 90}, // right button, to the last page
        {90, 215, 90}, // the last page stays
        {95, 215, 95}, // a value past the last page is not moved back
    };
    for (const auto& c : cases)
    {
        mControl->mValue.SetValue(c.start);
        ClickAt(c.x, 10);
        EXPECT_EQ(mControl->mValue.GetValue(), c.expected) << c.start << " at " << c.x;
    }
}

TEST_F(ScrollBarMouse, TheSliderIsDraggedAlongTheTrack)
{
    // The slider spans 10..30 at value 0; dragged 200 to the right it stops at the last page.
    MoveTo(20, 10);
    EXPECT_EQ(mMouse->GetHovered(), &mControl->GetSlider());
    mMouse->Press();
    MoveTo(60, 10);
    EXPECT_FLOAT_EQ(mControl->mValue.GetValue(), 20.0f);
    MoveTo(220, 10);
    EXPECT_FLOAT_EQ(mControl->mValue.GetValue(), 90.0f);
    mMouse->Release();
    MoveTo(20, 10);
    EXPECT_FLOAT_EQ(mControl->mValue.GetValue(), 90.0f) << "released, the slider stays";

    // A bar narrowed below its buttons leaves no track: dragging changes nothing and divides by nothing.
    mControl->mValue.SetValue(0);
    mControl->mSize.SetValue({15, 20});
    mControl->mPivot.SetValue({-7.5f, -10});
    ASSERT_LT(mControl->GetTrack(), 0.0f);
    EXPECT_EQ(mControl->GetSliderWidth(), 0.0f);
    mControl->GetSlider().mSize.SetValue({4, 20});
    mControl->GetSlider().mPosition.SetValue({8, 0});
    mControl->UpdateWorldTransform();
    MoveTo(9, 10);
    mMouse->Press();
    MoveTo(15, 10);
    EXPECT_EQ(mControl->mValue.GetValue(), 0.0f);
    mMouse->Release();
}

TEST_F(ScrollBarMouse, TheBarHearsItsButtonsAndTellsItsListener)
{
    CEventLog log;
    mControl->SetEventListener(&log);
    ClickAt(215, 10);
    // Move, down, click, up, each passed on from the button as the bar's own.
    EXPECT_EQ(log.mEvents, (std::vector<int>{3, 1, 0, 2}));
    mControl->SetEventListener(nullptr);

    // Forgetting the bar forgets the buttons the routing holds.
    CInputTargets targets;
    std::vector<CGameObject*> hits;
    mRoot->CollectHits({215, 10}, hits);
    targets.Set(std::move(hits));
    ASSERT_EQ(targets.GetHovered(), &mControl->GetRightButton());
    targets.Forget(mControl);
    EXPECT_EQ(targets.GetHovered(), nullptr);
    for (CGameObject* target : targets.GetTargets())
        EXPECT_NE(target, &mControl->GetRightButton());
}

TEST(ScrollBar, ButtonsAreReadFromTheDescriptionAndSavedWithTheBar)
{
    auto read = ReadControl("<SCROLLBAR name='s' size='200;16' min='0' max='50' large_change='5' value='10' "
                            "btn_size='12'><INTERNAL><BUTTON name='btnleft' default_color='255;255;0;0'/>"
                            "<BUTTON name='btnslider' default_color='255;0;0;255'/><BUTTON name='other'/>"
                            "</INTERNAL></SCROLLBAR>");
    auto* bar = dynamic_cast<CGUIScrollBar*>(read.get());
    ASSERT_TRUE(bar);
    bar->OnLoaded();
    EXPECT_EQ(bar->GetLeftButton().GetMaterial(0)->GetColor(), CRGBA(255, 0, 0, 255));
    EXPECT_EQ(bar->GetSlider().GetMaterial(0)->GetColor(), CRGBA(0, 0, 255, 255));
    EXPECT_EQ(bar->GetLeftButton().GetName(), "");
    EXPECT_FLOAT_EQ(bar->GetSliderWidth(), 17.6f);

    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(*bar, saved));
    saved.Seek(0, 0);
    CGUIScrollBar copy;
    ASSERT_TRUE(DeserializeObject(copy, saved));
    EXPECT_EQ(copy.mValue.GetValue(), 10.0f);
    EXPECT_EQ(copy.mBtnSize.GetValue(), 12.0f);
    EXPECT_EQ(copy.GetLeftButton().GetMaterial(0)->GetColor(), CRGBA(255, 0, 0, 255));
    EXPECT_EQ(copy.GetSlider().GetMaterial(0)->GetColor(), CRGBA(0, 0, 255, 255));
    EXPECT_FLOAT_EQ(copy.GetSlider().GetPosition().x, bar->GetSlider().GetPosition().x);
    // A record cut short is refused.
    CMemoryStream cut(1024, saved.GetData(), saved.GetSize() - 3);
    CGUIScrollBar other;
    EXPECT_FALSE(DeserializeObject(other, cut));
}

} // namespace
} // namespace Engine::Test
