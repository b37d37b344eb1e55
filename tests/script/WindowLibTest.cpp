// scrollableWindow and layoutWindow through a real Lua state: every function on a window in a GUI pack,
// the scroll animations played over time, and the reason given for a target of another kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "animation/AnimationMan.h"
#include "gui/GUILayoutWindow.h"
#include "gui/GUIScrollBar.h"
#include "script/SceneScriptKit.h"

namespace Engine::Test
{
namespace
{

class WindowLibTest : public CSceneScriptTest
{
protected:
    WindowLibTest() { CAnimationMan::SetInstance(&mAnimations); }
    ~WindowLibTest() override { CAnimationMan::SetInstance(nullptr); }

    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadBarPacks("<SCROLLABLEWINDOW name='sw' size='200;100' scroll_width='10' content_size='400;300'/>"
                     "<LAYOUTWINDOW name='lw' size='300;200' scroll_width='10' row_size='3' "
                     "item_size='100;100' item_offset='10;10' content_offset='10;10'/>",
                     "");
        mScrollable = dynamic_cast<CGUIScrollableWindow*>(GUI("bars/sw"));
        mLayout = dynamic_cast<CGUILayoutWindow*>(GUI("bars/lw"));
        ASSERT_TRUE(mScrollable && mLayout);
        Run("sw, lw, ok = " + Id(mScrollable) + ", " + Id(mLayout) + ", " + Id(GUI("menu/ok")));
        mTime = std::make_unique<CManualTime>();
    }
    void TearDown() override
    {
        CSceneScriptTest::TearDown();
        mTime.reset();
    }
    void Frame(double iSeconds, CGameObject& iObject)
    {
        mTime->Advance(iSeconds);
        iObject.Update();
        mAnimations.Update();
        mKit.EndFrame();
    }
    // The menu desktop's seven objects as items of the layout window, copied from the GUI pack.
    void FillFromMenu()
    {
        for (CGameObject* object : GUI("menu")->GetChildren().GetObjects())
            ASSERT_TRUE(mLayout->AddItem(object, false)) << object->GetName();
        ASSERT_EQ(mLayout->GetItems().size(), 7u);
    }

    // The item's top-left corner in the content.
    static CVector2 Corner(const CGameObject& iItem)
    {
        const CRectF& box = iItem.GetLocalBounds();
        return {iItem.GetPosition().x + box.x1, iItem.GetPosition().y + box.y2};
    }

    CAnimationMan mAnimations;
    std::unique_ptr<CManualTime> mTime;
    CGUIScrollableWindow* mScrollable = nullptr;
    CGUILayoutWindow* mLayout = nullptr;
};

TEST_F(WindowLibTest, ScrollableWindowFunctionsReachTheWindow)
{
    EXPECT_EQ(Values("scrollableWindow.getContentSize(sw)"), "400,300");
    Run("scrollableWindow.setContentSize(sw, 500, 350)");
    EXPECT_EQ(Values("scrollableWindow.getContentSize(sw)"), "500,350");
    EXPECT_EQ(mScrollable->GetVScroll().mMax.GetValue(), 350);

    Run("scrollableWindow.setScrollPosition(sw, 0, 50)");
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(sw)"), "0,50");
    EXPECT_EQ(mScrollable->GetVScroll().mValue.GetValue(), 50);

    // Bar 0 is the horizontal one, 1 the vertical one; the view is what they leave.
    EXPECT_EQ(Values("scrollableWindow.getScrollSize(sw)"), "190,90");
    EXPECT_EQ(Values("scrollableWindow.getShowScroll(sw, 0), scrollableWindow.getShowScroll(sw, 1)"),
              "true,true");
    Run("scrollableWindow.setShowScroll(sw, 1, false)");
    EXPECT_EQ(Values("scrollableWindow.getShowScroll(sw, 0), scrollableWindow.getShowScroll(sw, 1)"),
              "true,false");
    EXPECT_EQ(Values("scrollableWindow.getScrollSize(sw)"), "200,90");
    Run("scrollableWindow.setShowScroll(sw, 0, false)");
    EXPECT_EQ(Values("scrollableWindow.getScrollSize(sw)"), "200,100");
    Run("scrollableWindow.setShowScroll(sw, 0, true) scrollableWindow.setShowScroll(sw, 1, true)");
    for (const char* which : {"2", "-1", "'x'", "nil"})
    {
        EXPECT_EQ(
            ErrorOf(std::string("scrollableWindow.getShowScroll(sw, ") + which + ")"),
            "test:1: scrollableWindow.CScrollableWindowLib::getShowScroll failed: invalid scroll bar index");
        EXPECT_EQ(
            ErrorOf(std::string("scrollableWindow.setShowScroll(sw, ") + which + ", false)"),
            "test:1: scrollableWindow.CScrollableWindowLib::setShowScroll failed: invalid scroll bar index");
    }

    EXPECT_EQ(Values("scrollableWindow.getScrollWidth(sw)"), "10");
    Run("scrollableWindow.setScrollWidth(sw, 80)");
    EXPECT_EQ(Values("scrollableWindow.getScrollWidth(sw), scrollableWindow.getScrollSize(sw)"), "50,150,50");
    Run("scrollableWindow.setScrollWidth(sw, 10)");
    // Applied again on loading, the button size is at least 10.
    EXPECT_EQ(Values("scrollableWindow.getScrollBtnSize(sw)"), "10");
    Run("scrollableWindow.setScrollBtnSize(sw, 4)");
    EXPECT_EQ(Values("scrollableWindow.getScrollBtnSize(sw)"), "10");
    Run("scrollableWindow.setScrollBtnSize(sw, 30)");
    EXPECT_EQ(Values("scrollableWindow.getScrollBtnSize(sw)"), "30");
    EXPECT_EQ(mScrollable->GetHScroll().mBtnSize.GetValue(), 30);
    EXPECT_EQ(mScrollable->GetVScroll().mBtnSize.GetValue(), 30);

    // scroll: from the first point to the second over the time given.
    Run("scrollableWindow.scroll(sw, 0, 0, 40, 100, 2)");
    Frame(1.0, *mScrollable);
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(sw)"), "20,50");
    Frame(1.0, *mScrollable);
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(sw)"), "40,100");
    EXPECT_EQ(mScrollable->GetHScroll().mValue.GetValue(), 40);

    // A layout window is a scrollable window too.
    EXPECT_EQ(Values("scrollableWindow.getScrollSize(lw)"), "290,190");
    EXPECT_EQ(
        Values("(function() local n = 0 for _ in pairs(scrollableWindow) do n = n + 1 end return n end)()"),
        "12");
}

TEST_F(WindowLibTest, LayoutWindowFunctionsReachTheGrid)
{
    EXPECT_EQ(Values("layoutWindow.getVerticalLayout(lw), layoutWindow.getRowSize(lw)"), "false,3");
    // Each getter returns a pair (asked one at a time: in a list only the last call gives all its values).
    EXPECT_EQ(Values("layoutWindow.getItemSize(lw)"), "100,100");
    EXPECT_EQ(Values("layoutWindow.getItemOffset(lw)") + " " + Values("layoutWindow.getContentOffset(lw)"),
              "10,10 10,10");
    FillFromMenu();
    EXPECT_EQ(Values("layoutWindow.getItemsCount(lw), scrollableWindow.getContentSize(lw)"), "7,340,340");
    Run("layoutWindow.setVerticalLayout(lw, true)");
    EXPECT_EQ(Values("layoutWindow.getVerticalLayout(lw)"), "true");
    EXPECT_EQ(Corner(*mLayout->GetItems()[3].object), CVector2(120, -10));
    Run("layoutWindow.setVerticalLayout(lw, false) layoutWindow.setRowSize(lw, 0)");
    EXPECT_EQ(Values("layoutWindow.getRowSize(lw), scrollableWindow.getContentSize(lw)"), "1,120,780");
    Run("layoutWindow.setRowSize(lw, 3) layoutWindow.setItemSize(lw, 50, 40) "
        "layoutWindow.setItemOffset(lw, 0, 5) layoutWindow.setContentOffset(lw, 2, 3)");
    EXPECT_EQ(Values("layoutWindow.getItemSize(lw)") + " " + Values("layoutWindow.getItemOffset(lw)") + " " +
                  Values("layoutWindow.getContentOffset(lw)") + " " +
                  Values("scrollableWindow.getContentSize(lw)"),
              "50,40 0,5 2,3 152,138");
    EXPECT_EQ(mLayout->GetItems()[4].object->GetSize(), CVector2(50, 40));
    EXPECT_EQ(Corner(*mLayout->GetItems()[4].object), CVector2(52, -48));

    Run("layoutWindow.clearItems(lw)");
    EXPECT_EQ(Values("layoutWindow.getItemsCount(lw)"), "0");
    EXPECT_TRUE(mLayout->GetContent().GetChildren().IsEmpty());
}

TEST_F(WindowLibTest, ScrollToItemBringsTheItemIntoView)
{
    FillFromMenu();
    // The view is 290 × 190 over a content of 340 × 340. The seventh item is on the third row, y 230..330
    // down from the content's top: the view moves down by 140 so that its bottom edge shows.
    const std::string entry = Id(GUI("menu/entry"));
    Run("layoutWindow.scrollToItem(lw, " + entry + ", false, 1)");
    Frame(0.5, *mLayout);
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(lw)"), "0,70");
    Frame(0.5, *mLayout);
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(lw)"), "0,140");
    // An item in view leaves the position as it is; one above it brings the view's top to it.
    Run("layoutWindow.scrollToItem(lw, " + entry + ", false, 1)");
    Frame(1.0, *mLayout);
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(lw)"), "0,140");
    Run("layoutWindow.scrollToItem(lw, " + Id(GUI("menu/ok")) + ", false, 1)");
    Frame(1.0, *mLayout);
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(lw)"), "0,10");
    // Past the content's edge it does not go: a wide item in a narrow view shows its left edge.
    Run("layoutWindow.setItemSize(lw, 400, 100) scrollableWindow.setScrollPosition(lw, 0, 0)");
    Run("layoutWindow.scrollToItem(lw, " + Id(GUI("menu/tick")) + ", false, 1)");
    Frame(1.0, *mLayout);
    EXPECT_EQ(Values("scrollableWindow.getScrollPosition(lw)"), "830,0");

    // The item is looked up in the space the flag names.
    EXPECT_EQ(ErrorOf("layoutWindow.scrollToItem(lw, " + entry + ", true, 1)"),
              "test:1: layoutWindow.CLayoutWindowLib::scrollToItem failed: item not found");
    EXPECT_EQ(ErrorOf("layoutWindow.scrollToItem(lw, 99999, false, 1)"),
              "test:1: layoutWindow.CLayoutWindowLib::scrollToItem failed: item not found");
    EXPECT_EQ(ErrorOf("layoutWindow.scrollToItem(lw, " + entry + ", false)"),
              "test:1: Invalid number of arguments");
}

TEST_F(WindowLibTest, TargetsOfAnotherKindAreNamed)
{
    const struct
    {
        const char* library;
        const char* className;
        const char* reason;
        const char* target;
        std::vector<std::pair<const char*, const char*>> calls;
    } libraries[] = {
        {"scrollableWindow",
         "CScrollableWindowLib",
         "Scrollable window not found",
         "ok",
         {{"getContentSize", ""},
          {"setContentSize", ", 1, 2"},
          {"getScrollPosition", ""},
          {"setScrollPosition", ", 1, 2"},
          {"getScrollSize", ""},
          {"getShowScroll", ", 0"},
          {"setShowScroll", ", 0, true"},
          {"getScrollWidth", ""},
          {"setScrollWidth", ", 1"},
          {"getScrollBtnSize", ""},
          {"setScrollBtnSize", ", 1"},
          {"scroll", ", 0, 0, 1, 1, 1"}}},
        // A scrollable window is not a layout window.
        {"layoutWindow",
         "CLayoutWindowLib",
         "layoutWindow not found",
         "sw",
         {{"getVerticalLayout", ""},
          {"setVerticalLayout", ", true"},
          {"getRowSize", ""},
          {"setRowSize", ", 2"},
          {"getItemSize", ""},
          {"setItemSize", ", 1, 2"},
          {"getItemOffset", ""},
          {"setItemOffset", ", 1, 2"},
          {"getContentOffset", ""},
          {"setContentOffset", ", 1, 2"},
          {"clearItems", ""},
          {"getItemsCount", ""},
          {"scrollToItem", ", 1, false, 1"}}},
    };
    for (const auto& library : libraries)
        for (const auto& [name, rest] : library.calls)
        {
            const std::string call = std::string(library.library) + "." + name;
            for (const std::string& target : {std::string(library.target), std::string("99999")})
                EXPECT_EQ(ErrorOf(call + "(" + target + rest + ")"),
                          "test:1: " + std::string(library.library) + "." + library.className + "::" + name +
                              " failed: " + library.reason)
                    << call;
            EXPECT_EQ(ErrorOf(call + "()"), "test:1: Invalid number of arguments") << call;
        }
}

} // namespace
} // namespace Engine::Test
