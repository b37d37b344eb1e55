// The list box: where its items, content and scroll bar go for a few sizes and scroll positions, the
// rules its settings keep, the scroll bar dragged to move the content, selection by the mouse with and
// without multiselect (and the selection handler's runs), items deleted or cleared by their own handlers
// and by the selection handler through the GUI manager's real routing, a refused item, its description
// and saved record (a content holding other things than labels included), and its items drawn for real,
// scrolled and cut off at the box.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/GUIPack.h"
#include "game/PlayerKit.h"
#include "gui/GUIButton.h"
#include "gui/GUILabel.h"
#include "gui/GUIListBox.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUITestKit.h"
#include "gui/GUIWindow.h"
#include "input/Input.h"
#include "render/GLFixture.h"
#include "scene/DestroyQueue.h"
#include "storage/MemoryStream.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// A box iWidth × iHeight with its corner at the origin, holding iCount items.
std::unique_ptr<CGUIListBox> MakeBox(float iWidth, float iHeight, int iCount, float iItemHeight = 20.0f)
{
    auto box = std::make_unique<CGUIListBox>("list");
    box->mSize.SetValue({iWidth, iHeight});
    box->mPivot.SetValue({-iWidth / 2.0f, -iHeight / 2.0f});
    box->mItemHeight.SetValue(iItemHeight);
    for (int i = 0; i < iCount; ++i)
        EXPECT_TRUE(box->AddItem(u"item " + std::u16string(1, char16_t(u'a' + i))));
    box->UpdateWorldTransform();
    return box;
}

std::vector<std::u16string> Texts(const CGUIListBox& iBox)
{
    std::vector<std::u16string> texts;
    for (CGUILabel* item : iBox.GetItems())
        texts.push_back(item->mTextProperty.GetValue());
    return texts;
}

TEST(ListBox, ItemsContentAndScrollBarFollowTheSizes)
{
    const struct
    {
        float width, height, itemHeight;
        int count;
        float scrollWidth, scroll;
        float contentWidth, max, page;
    } cases[] = {
        {300, 200, 20, 15, 10, 0, 290, 300, 200},   // fifteen items of 20: a page of 200 in 300
        {300, 200, 20, 15, 10, 100, 290, 300, 200}, // scrolled by 100: the content moves up by 100
        {300, 200, 20, 5, 30, 0, 270, 100, 100},    // less than a page: the page is the whole range
        {120, 60, 12, 3, 20, 12, 100, 36, 36},
        {300, 200, 20, 0, 10, 0, 290, 0, 0}, // no items: nothing to scroll
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.count << " items, scroll " << c.scroll);
        auto box = MakeBox(c.width, c.height, c.count, c.itemHeight);
        box->mScrollWidth.SetValue(c.scrollWidth);
        box->mScrollPosition.SetValue(c.scroll);
        box->UpdateWorldTransform();
        CGUIWindow& content = box->GetContent();
        CGUIScrollBar& bar = box->GetScrollBar();
        EXPECT_EQ(content.GetSize(), CVector2(c.contentWidth, c.itemHeight * float(c.count)));
        // The content hangs down from the box's top left corner, raised by the scroll position.
        EXPECT_EQ(content.GetPosition(), CVector2(0, c.height + c.scroll));
        EXPECT_EQ(content.GetWorldBounds().y2, c.height + c.scroll);
        EXPECT_EQ(content.GetWorldBounds().x1, 0.0f);
        for (int i = 0; i < c.count; ++i)
        {
            CGUILabel* item = box->GetItem(i);
            ASSERT_TRUE(item);
            EXPECT_EQ(item->GetPosition(), CVector2(0, -float(i) * c.itemHeight));
            EXPECT_EQ(item->GetSize(), CVector2(c.contentWidth, c.itemHeight));
            EXPECT_TRUE(item->IsBoxBoundary());
            // In the world: the item's top edge, right below the one before.
            EXPECT_FLOAT_EQ(item->GetWorldBounds().y2, c.height + c.scroll - float(i) * c.itemHeight);
            EXPECT_FLOAT_EQ(item->GetWorldBounds().x2, c.contentWidth);
        }
        EXPECT_EQ(bar.mMax.GetValue(), c.max);
        EXPECT_EQ(bar.mLargeChange.GetValue(), c.page);
        EXPECT_EQ(bar.mSmallChange.GetValue(), c.itemHeight);
        EXPECT_EQ(bar.mValue.GetValue(), std::min(c.scroll, c.max));
        // The bar runs down the right edge, as long as the box is high and scroll_width wide.
        EXPECT_EQ(bar.GetSize(), CVector2(c.height, c.scrollWidth));
        const CRectF& barBox = bar.GetWorldBounds();
        EXPECT_NEAR(barBox.x1, c.width - c.scrollWidth, 1e-3);
        EXPECT_NEAR(barBox.x2, c.width, 1e-3);
        EXPECT_NEAR(barBox.y1, 0, 1e-3);
        EXPECT_NEAR(barBox.y2, c.height, 1e-3);
        // Its first button is at the top.
        EXPECT_NEAR(bar.GetLeftButton().GetWorldBounds().y2, c.height, 1e-3);
    }
}

TEST(ListBox, SettingsKeepTheirRules)
{
    auto box = MakeBox(300, 200, 3);
    const struct
    {
        float value, expected;
    } widths[] = {{500, 150}, {4, 10}, {40, 40}};
    for (const auto& c : widths)
    {
        box->mScrollWidth.SetValue(c.value);
        EXPECT_EQ(box->mScrollWidth.GetValue(), c.expected) << c.value;
        EXPECT_EQ(box->GetContent().GetSize().x, 300 - c.expected);
    }
    // A narrower box holds its bar to half its width, and is never narrower than 20.
    box->mSize.SetValue({50, 200});
    EXPECT_EQ(box->mScrollWidth.GetValue(), 25.0f);
    box->mSize.SetValue({8, 200});
    EXPECT_EQ(box->GetSize(), CVector2(20, 200));
    EXPECT_EQ(box->mScrollWidth.GetValue(), 10.0f);

    // The buttons are at least 10 and no more than the bar (as high as the box) allows.
    box->mScrollBtnSize.SetValue(4);
    EXPECT_EQ(box->mScrollBtnSize.GetValue(), 10.0f);
    box->mScrollBtnSize.SetValue(500);
    EXPECT_EQ(box->mScrollBtnSize.GetValue(), 97.5f);
    EXPECT_EQ(box->GetScrollBar().mBtnSize.GetValue(), 97.5f);

    // The scroll position is kept as given; only the bar holds its value to the range.
    box->mScrollPosition.SetValue(1000);
    EXPECT_EQ(box->mScrollPosition.GetValue(), 1000.0f);
    EXPECT_EQ(box->GetScrollBar().mValue.GetValue(), 60.0f);

    // Disabling the box disables its bar.
    box->mEnabled.SetValue(false);
    EXPECT_FALSE(box->GetScrollBar().IsEnabled());

    // The item looks follow the settings: unselected and selected each their own.
    box->GetItemMaterial().mColor.SetValue(CRGBA(1, 2, 3, 255));
    box->GetSelectedItemMaterial().mColor.SetValue(CRGBA(4, 5, 6, 255));
    box->mItemTextColor.SetValue(CRGBA(7, 8, 9, 255));
    box->mSelItemFont.SetValue("bold");
    ASSERT_TRUE(box->SelectItem(1));
    EXPECT_EQ(box->GetItem(0)->GetMaterial(0)->GetColor(), CRGBA(1, 2, 3, 255));
    EXPECT_EQ(box->GetItem(0)->mTextColor.GetValue(), CRGBA(7, 8, 9, 255));
    EXPECT_EQ(box->GetItem(1)->GetMaterial(0)->GetColor(), CRGBA(4, 5, 6, 255));
    EXPECT_EQ(box->GetItem(1)->mTextColor.GetValue(), CRGBA::White());
    EXPECT_EQ(box->GetItem(1)->mFontName.GetValue(), "bold");
    ASSERT_TRUE(box->DeselectItem(1));
    EXPECT_EQ(box->GetItem(1)->GetMaterial(0)->GetColor(), CRGBA(1, 2, 3, 255));
    EXPECT_EQ(box->GetItem(1)->mFontName.GetValue(), "");
}

// A box of 300 × 200 with its corner at the origin and fifteen items of 20, under a plain root, with the
// mouse routed to it as a frame does.
class ListBoxMouse : public CControlMouseTest<CGUIListBox>
{
protected:
    std::unique_ptr<CGUIListBox> MakeControl() override { return MakeBox(300, 200, 15); }
};

TEST_F(ListBoxMouse, TheScrollBarMovesTheContent)
{
    // The bar spans x 290..300; its slider (a page of 200 in 300 over a track of 180) spans y 70..190.
    MoveTo(295, 150);
    ASSERT_EQ(mMouse->GetHovered(), &mControl->GetScrollBar().GetSlider());
    mMouse->Press();
    // Dragged down by 30: a sixth of the track, 50 of the content.
    MoveTo(295, 120);
    EXPECT_FLOAT_EQ(mControl->mScrollPosition.GetValue(), 50.0f);
    EXPECT_FLOAT_EQ(mControl->GetContent().GetWorldBounds().y2, 250.0f);
    // Further than the track: the last page.
    MoveTo(295, 0);
    mMouse->Release();
    EXPECT_FLOAT_EQ(mControl->mScrollPosition.GetValue(), 100.0f);
    EXPECT_FLOAT_EQ(mControl->GetItem(14)->GetWorldBounds().y1, 0.0f);

    // The step button at the top goes back by one item.
    ClickAt(295, 195);
    EXPECT_FLOAT_EQ(mControl->mScrollPosition.GetValue(), 80.0f);
    EXPECT_FLOAT_EQ(mControl->GetItem(0)->GetWorldBounds().y2, 280.0f);

    // Only items inside the box are within reach: item 3 is now at 200..220, above the box.
    MoveTo(100, 195);
    EXPECT_EQ(mMouse->GetHovered(), mControl->GetItem(4));
    MoveTo(100, 210);
    EXPECT_EQ(mMouse->GetHovered(), nullptr);
}

TEST_F(ListBoxMouse, ForgettingTheBoxForgetsItsItemsAndBar)
{
    CInputTargets targets;
    for (const CVector2& point : {CVector2(100, 190), CVector2(295, 150)})
    {
        std::vector<CGameObject*> hits;
        mRoot->CollectHits(point, hits);
        targets.Set(std::move(hits));
        ASSERT_NE(targets.GetHovered(), nullptr);
        ASSERT_NE(targets.GetHovered(), mControl);
        targets.Forget(mControl);
        EXPECT_EQ(targets.GetHovered(), nullptr);
        EXPECT_TRUE(targets.GetTargets().empty());
    }
}

TEST_F(ListBoxMouse, AReleaseOnAnItemSelectsIt)
{
    // Item i spans y 180 - 20 i .. 200 - 20 i.
    ClickAt(100, 190);
    EXPECT_EQ(mControl->GetSelection(), std::vector<CGUILabel*>{mControl->GetItem(0)});
    ClickAt(100, 150);
    EXPECT_EQ(mControl->GetSelection(), std::vector<CGUILabel*>{mControl->GetItem(2)});
    ClickAt(100, 150);
    EXPECT_TRUE(mControl->IsItemSelected(2));

    // With multiselect a release adds, and a release on a selected item takes it away.
    mControl->mMultiselect.SetValue(true);
    ClickAt(100, 190);
    ClickAt(100, 110);
    EXPECT_EQ(mControl->GetSelection().size(), 3u);
    ClickAt(100, 150);
    EXPECT_FALSE(mControl->IsItemSelected(2));
    EXPECT_TRUE(mControl->IsItemSelected(0));
    EXPECT_TRUE(mControl->IsItemSelected(4));
    // Switched off with two selected, the selection is cleared.
    mControl->mMultiselect.SetValue(false);
    EXPECT_TRUE(mControl->GetSelection().empty());
}

TEST(ListBox, AnItemTheContentRefusesIsNotKept)
{
    CPanicCapture panics;
    auto box = MakeBox(300, 200, 1);
    CGameObjectCollection& children = box->GetContent().GetChildren();
    // Every name an item could take is used, and so is the empty one left when they run out.
    std::vector<std::string> names = {"item", ""};
    for (int i = 0; i <= 9999; ++i)
        names.push_back("item_" + std::to_string(i));
    for (const std::string& name : names)
    {
        if (children.IsNameUsed(name))
            continue;
        ASSERT_TRUE(children.Add(new CGameObject(name)));
    }
    const size_t before = children.GetCount();
    EXPECT_FALSE(box->AddItem(u"late"));
    EXPECT_TRUE(panics.Has("Error adding item to listbox"));
    EXPECT_EQ(children.GetCount(), before);
    EXPECT_EQ(box->GetItemCount(), 1);
    EXPECT_EQ(box->GetScrollBar().mMax.GetValue(), 20.0f);
}

// A description with a content holding two labels around an image, and a scroll bar with its own look.
const char* const kDescribed =
    "<LISTBOX name='list' size='200;60' pivot='-100;-30' item_height='20' multiselect='1' scroll_width='16' "
    "item_material_color='255;255;0;0' selitem_material_color='255;0;255;0' item_text_color='255;1;2;3'>"
    "<INTERNAL><WINDOW name='content' default_color='0;0;0;0'><LABEL name='first' text='alpha'/>"
    "<IMAGE name='picture' size='5;5'/><LABEL name='second' text='beta'/></WINDOW>"
    "<SCROLLBAR name='scroll' default_color='255;0;0;255'/><IMAGE name='stray'/></INTERNAL></LISTBOX>";

TEST(ListBox, ItemsComeFromTheDescribedContent)
{
    auto read = ReadControl(kDescribed);
    auto* box = dynamic_cast<CGUIListBox*>(read.get());
    ASSERT_TRUE(box);
    EXPECT_EQ(Texts(*box), (std::vector<std::u16string>{u"alpha", u"beta"}));
    EXPECT_EQ(box->GetContent().GetChildren().GetCount(), 3u);
    EXPECT_EQ(box->GetContent().GetName(), "");
    EXPECT_EQ(box->GetScrollBar().GetName(), "");
    EXPECT_EQ(box->GetScrollBar().GetMaterial(0)->GetColor(), CRGBA(0, 0, 255, 255));
    // Described or not, the bar runs down the right edge of the box (x 0..200, y 0..60).
    const CRectF& bar = box->GetScrollBar().GetWorldBounds();
    EXPECT_NEAR(bar.x1, 184, 1e-3);
    EXPECT_NEAR(bar.y1, 0, 1e-3);
    EXPECT_NEAR(bar.x2, 200, 1e-3);
    EXPECT_NEAR(bar.y2, 60, 1e-3);
    EXPECT_EQ(box->GetItem(1)->GetPosition(), CVector2(0, -20));
    EXPECT_EQ(box->GetItem(0)->GetMaterial(0)->GetColor(), CRGBA(255, 0, 0, 255));
    EXPECT_EQ(box->GetItem(0)->mTextColor.GetValue(), CRGBA(1, 2, 3, 255));
    EXPECT_EQ(box->GetScrollBar().mMax.GetValue(), 40.0f);
    // Items read from the description report to the box like added ones.
    box->GetItem(1)->OnMouseUp(2);
    EXPECT_TRUE(box->IsItemSelected(1));

    // The look materials are reached by their attribute names.
    EXPECT_TRUE(box->FindProperty("item_material_color"));
    EXPECT_TRUE(box->FindProperty("selitem_material_texrect"));
    EXPECT_TRUE(box->FindProperty("default_color"));
}

TEST(ListBox, TheSavedRecordKeepsItemsSelectionAndOtherContent)
{
    CPanicCapture panics;
    auto read = ReadControl(kDescribed);
    auto* box = dynamic_cast<CGUIListBox*>(read.get());
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->AddItem(u"gamma"));
    ASSERT_TRUE(box->AddItem(u"delta"));
    ASSERT_TRUE(box->SelectItem(0));
    ASSERT_TRUE(box->SelectItem(3));
    box->mScrollPosition.SetValue(20);

    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(*box, saved));
    saved.Seek(0, 0);
    CGUIListBox copy;
    ASSERT_TRUE(DeserializeObject(copy, saved));
    EXPECT_EQ(Texts(copy), (std::vector<std::u16string>{u"alpha", u"beta", u"gamma", u"delta"}));
    EXPECT_TRUE(copy.IsItemSelected(0));
    EXPECT_FALSE(copy.IsItemSelected(1));
    EXPECT_TRUE(copy.IsItemSelected(3));
    EXPECT_EQ(copy.GetSelection().size(), 2u);
    // The image stays in the content without being an item.
    EXPECT_EQ(copy.GetContent().GetChildren().GetCount(), 5u);
    EXPECT_TRUE(copy.GetContent().GetChildren().FindByName("picture"));
    EXPECT_EQ(copy.mScrollPosition.GetValue(), 20.0f);
    EXPECT_EQ(copy.GetScrollBar().mValue.GetValue(), 20.0f);
    EXPECT_EQ(copy.GetItem(3)->GetPosition(), CVector2(0, -60));
    EXPECT_EQ(copy.GetItem(3)->GetMaterial(0)->GetColor(), CRGBA(0, 255, 0, 255));
    EXPECT_EQ(copy.GetItemMaterial().GetColor(), CRGBA(255, 0, 0, 255));
    // The restored items report to their new box.
    copy.GetItem(2)->OnMouseUp(2);
    EXPECT_TRUE(copy.IsItemSelected(2));

    // A record cut short, or naming a selected item the content does not have, is refused.
    CMemoryStream cut(1024, saved.GetData(), saved.GetSize() - 3);
    CGUIListBox other;
    EXPECT_FALSE(DeserializeObject(other, cut));
    std::string bytes(reinterpret_cast<const char*>(saved.GetData()), saved.GetSize());
    const size_t at = bytes.rfind("item_0");
    ASSERT_NE(at, std::string::npos);
    bytes[at] = 'X';
    CMemoryStream renamed(1024, bytes.data(), bytes.size());
    CGUIListBox stranger;
    EXPECT_FALSE(DeserializeObject(stranger, renamed));
    EXPECT_TRUE(panics.Has("Deserialization error"));
}

// A destroy queue that is the current one while it lives.
struct CQueueScope
{
    CQueueScope() { CDestroyQueue::SetInstance(&queue); }
    ~CQueueScope()
    {
        CDestroyQueue::SetInstance(nullptr);
        queue.Flush();
    }
    CDestroyQueue queue;
};

TEST(ListBox, ACopyHasItsOwnItemsAndSelection)
{
    CQueueScope scope;
    auto read = ReadControl(kDescribed);
    auto* box = dynamic_cast<CGUIListBox*>(read.get());
    ASSERT_TRUE(box);
    ASSERT_TRUE(box->SelectItem(1));
    auto copy = MakeBox(100, 100, 4);
    copy->CopyFrom(*box);
    copy->OnLoaded();
    EXPECT_EQ(Texts(*copy), (std::vector<std::u16string>{u"alpha", u"beta"}));
    ASSERT_TRUE(copy->IsItemSelected(1));
    EXPECT_NE(copy->GetItem(1), box->GetItem(1));
    EXPECT_EQ(scope.queue.GetCount(), 4u);
    scope.queue.Flush();
    copy->GetItem(0)->OnMouseUp(2);
    EXPECT_TRUE(copy->IsItemSelected(0));
    EXPECT_FALSE(box->IsItemSelected(0));
}

// A GUI pack holding a box of 300 × 200 with its corner at the origin and three items "a", "b", "c"
// (item i spans y 180 - 20 i .. 200 - 20 i), a Lua manager whose scripts note what ran, and the mouse
// and buttons routed by the GUI manager as the main task sends them. The global lb is the box's ID.
class ListBoxRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put("GUI/lists/gui.xml",
                 "<PACK><GUI><DESKTOP name='lists'><LISTBOX name='list' size='300;200' pivot='-150;-100' "
                 "item_height='20' on_selection_changed=\"note('changed')\"/></DESKTOP></GUI></PACK>");
        mKit.Start();
        ASSERT_TRUE(mKit.GUI().LoadPack("lists"));
        mControl =
            dynamic_cast<CGUIListBox*>(mKit.GUI().GetObjectRegistry().FindByName<CGameObject>("lists/list"));
        ASSERT_TRUE(mControl);
        for (const char16_t* text : {u"a", u"b", u"c"})
            ASSERT_TRUE(mControl->AddItem(text));
        ASSERT_TRUE(mKit.Lua().Execute("lb = " + std::to_string(mControl->GetId())));
        mPlayer.Start();
        mKit.Trace();
    }
    void TearDown() override
    {
        mPlayer.Stop();
        mKit.Stop();
    }
    void ClickAt(int32_t iX, int32_t iY)
    {
        mPlayer.Frame(iX, iY);
        mPlayer.Press();
        mPlayer.Release();
    }
    // A frame's end, and the next frame with the mouse where it was.
    void NextFrame(int32_t iX, int32_t iY)
    {
        mKit.EndFrame();
        mPlayer.Frame(iX, iY);
    }

    CLevelKit mKit;
    CPlayerKit mPlayer{mKit};
    CGUIListBox* mControl = nullptr;
};

TEST_F(ListBoxRouting, TheSelectionHandlerRunsForEveryChange)
{
    // Single selection clears first, then selects: two runs, also when nothing or the item itself was
    // selected.
    ClickAt(100, 190);
    EXPECT_EQ(mKit.Trace(), "changed changed");
    ClickAt(100, 150);
    EXPECT_EQ(mKit.Trace(), "changed changed");
    ClickAt(100, 150);
    EXPECT_EQ(mKit.Trace(), "changed changed");
    EXPECT_EQ(mControl->GetSelection(), std::vector<CGUILabel*>{mControl->GetItem(2)});

    // Multiselect: one run per release, a selected item is deselected.
    mControl->mMultiselect.SetValue(true);
    ClickAt(100, 190);
    ClickAt(100, 170);
    EXPECT_EQ(mKit.Trace(), "changed changed");
    EXPECT_EQ(mControl->GetSelection().size(), 3u);
    ClickAt(100, 170);
    EXPECT_EQ(mKit.Trace(), "changed");
    EXPECT_FALSE(mControl->IsItemSelected(1));
    // Switched off with two selected: cleared, one run; with one selected it stays.
    mControl->mMultiselect.SetValue(false);
    EXPECT_EQ(mKit.Trace(), "changed");
    EXPECT_TRUE(mControl->GetSelection().empty());
    mControl->mMultiselect.SetValue(true);
    ASSERT_TRUE(mControl->SelectItem(0));
    mControl->mMultiselect.SetValue(false);
    EXPECT_TRUE(mControl->IsItemSelected(0));
    EXPECT_EQ(mKit.Trace(), "changed");

    // Handlers off: nothing runs, the selection still changes.
    mControl->mLuaHandlersEnabled.SetValue(false);
    ClickAt(100, 150);
    EXPECT_EQ(mKit.Trace(), "");
    EXPECT_TRUE(mControl->IsItemSelected(2));
}

TEST_F(ListBoxRouting, AnItemMayDeleteItselfFromItsOwnHandlers)
{
    mControl->GetItem(1)->mOnClick.SetValue("note('click') listBox.deleteItem(lb, 1)");
    mControl->GetItem(0)->mOnMouseUp.SetValue("note('up') listBox.deleteItem(lb, 0)");
    ClickAt(100, 170);
    // Gone at once, so the release that follows selects nothing; freed only after the frame.
    EXPECT_EQ(mKit.Trace(), "click");
    EXPECT_EQ(Texts(*mControl), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_TRUE(mControl->GetSelection().empty());
    EXPECT_EQ(mKit.Queue().GetCount(), 1u);
    NextFrame(100, 170);
    EXPECT_EQ(mKit.Queue().GetCount(), 0u);
    EXPECT_EQ(mKit.GUI().GetHovered(), mControl->GetItem(1));

    ClickAt(100, 190);
    EXPECT_EQ(mKit.Trace(), "up");
    EXPECT_EQ(Texts(*mControl), (std::vector<std::u16string>{u"c"}));
    EXPECT_TRUE(mControl->GetSelection().empty());
    NextFrame(100, 190);
    EXPECT_EQ(mControl->GetItem(0)->GetWorldBounds().y2, 200.0f);
}

TEST_F(ListBoxRouting, ItemsMayBeClearedFromAClickAndFromTheSelectionHandler)
{
    mControl->GetItem(2)->mOnClick.SetValue("listBox.clearItems(lb) note(listBox.getItemCount(lb))");
    ClickAt(100, 150);
    EXPECT_EQ(mKit.Trace(), "changed 0");
    EXPECT_EQ(mControl->GetItemCount(), 0);
    EXPECT_EQ(mKit.Queue().GetCount(), 3u);
    NextFrame(100, 150);
    EXPECT_EQ(mKit.GUI().GetHovered(), mControl);

    // The selection handler empties the list while the release that selected is still running.
    for (const char16_t* text : {u"a", u"b", u"c"})
        ASSERT_TRUE(mControl->AddItem(text));
    mControl->mOnSelectionChanged.SetValue("note('changed') if listBox.getSelectedItemCount(lb) > 0 then "
                                           "listBox.clearItems(lb) end");
    ClickAt(100, 170);
    EXPECT_EQ(mKit.Trace(), "changed changed changed");
    EXPECT_EQ(mControl->GetItemCount(), 0);
    EXPECT_TRUE(mControl->GetSelection().empty());
    NextFrame(100, 170);

    // The handler of the clearing step of a single selection deletes the very item being selected.
    for (const char16_t* text : {u"a", u"b", u"c"})
        ASSERT_TRUE(mControl->AddItem(text));
    mControl->mOnSelectionChanged.SetValue("note('changed') if not done then done = true "
                                           "listBox.deleteItem(lb, 1) end");
    ClickAt(100, 170);
    EXPECT_EQ(mKit.Trace(), "changed");
    EXPECT_EQ(Texts(*mControl), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_TRUE(mControl->GetSelection().empty());
    NextFrame(100, 170);
    ClickAt(100, 170);
    EXPECT_EQ(mControl->GetSelection(), std::vector<CGUILabel*>{mControl->GetItem(1)});
}

TEST_F(ListBoxRouting, DeletingTheBoxFromItsItemLeavesNothingBehind)
{
    mControl->GetItem(0)->mOnClick.SetValue("gui.delete(lb)");
    ClickAt(100, 190);
    EXPECT_EQ(mKit.GUI().GetObjectRegistry().FindByName<CGameObject>("lists/list"), nullptr);
    EXPECT_EQ(mKit.GUI().GetHovered(), nullptr);
    EXPECT_TRUE(mKit.GUI().GetTargets().empty());
    NextFrame(100, 190);
    EXPECT_EQ(mKit.GUI().GetHovered(), nullptr);
    EXPECT_TRUE(mKit.GUI().GetTargets().empty());
}

// Drawn for real: a box over x 10..110 and y 8..88 (pixels, y up) with a blue sprite, sixteen items of 10
// (red, selected ones green) and a yellow scroll bar 10 wide, scrolled to the middle of its range.
class ListBoxPixels : public CGLFixture
{
protected:
    std::unique_ptr<CBitmap> Draw(CGameObject& iObject)
    {
        Renderer().SetModelViewMatrix(CMatrix3());
        Renderer().Clear(CRGBA::Black(), 1.0f);
        iObject.Render();
        EXPECT_EQ(Renderer().GetClipDepth(), 0u);
        return Screen();
    }
    // The pixel at a design point (y up).
    static ::testing::AssertionResult At(const CBitmap& iScreen, int32_t iX, int32_t iY, uint32_t iColor)
    {
        return PixelNear(iScreen, iX, kHeight - 1 - iY, iColor);
    }
};

TEST_F(ListBoxPixels, TheScrolledItemsShowInsideTheBoxOnly)
{
    std::unique_ptr<CGameObject> read = ReadControl(
        "<LISTBOX position='10;8' pivot='-50;-40' size='100;80' item_height='10' scroll_width='10' "
        "multiselect='1' default_color='255;0;0;255' item_material_color='255;255;0;0' "
        "selitem_material_color='255;0;255;0'><INTERNAL><WINDOW name='content' default_color='0;0;0;0'/>"
        "<SCROLLBAR name='scroll' default_color='255;255;255;0'/></INTERNAL></LISTBOX>");
    auto* box = dynamic_cast<CGUIListBox*>(read.get());
    ASSERT_TRUE(box);
    for (int i = 0; i < 16; ++i)
        ASSERT_TRUE(box->AddItem(u"row"));
    for (int i : {3, 4, 11, 12})
        ASSERT_TRUE(box->SelectItem(i));
    // The bar moved to the middle of its range (a page of 80 in 160) and let go.
    CGUIScrollBar& bar = box->GetScrollBar();
    bar.mValue.SetValue(40);
    box->OnGameObjectEvent(&bar, IGameObjectEventListener::EventMouseUp);
    ASSERT_EQ(box->mScrollPosition.GetValue(), 40.0f);
    box->UpdateWorldTransform();

    std::unique_ptr<CBitmap> screen = Draw(*box);
    ASSERT_TRUE(screen);
    // Item i now spans y 118 - 10 i .. 128 - 10 i: items 4 to 11 fill the box.
    EXPECT_TRUE(At(*screen, 50, 83, 0xFF00FF00));
    EXPECT_TRUE(At(*screen, 50, 73, 0xFFFF0000));
    EXPECT_TRUE(At(*screen, 95, 43, 0xFFFF0000));
    EXPECT_TRUE(At(*screen, 50, 13, 0xFF00FF00));
    EXPECT_TRUE(At(*screen, 12, 9, 0xFF00FF00));
    // Items 3 and 12, selected too, would show just above and below the box: they are cut off.
    EXPECT_TRUE(At(*screen, 50, 92, 0xFF000000));
    EXPECT_TRUE(At(*screen, 50, 4, 0xFF000000));
    EXPECT_TRUE(At(*screen, 12, 89, 0xFF000000));
    // The bar runs down the right edge, drawn over everything; the box's sprite shows nowhere else.
    EXPECT_TRUE(At(*screen, 105, 70, 0xFFFFFF00));
    EXPECT_TRUE(At(*screen, 5, 50, 0xFF000000));
    EXPECT_TRUE(At(*screen, 115, 50, 0xFF000000));

    // Scrolled back to the top, the first items show and the selected item 3 is inside.
    box->mScrollPosition.SetValue(0);
    screen = Draw(*box);
    EXPECT_TRUE(At(*screen, 50, 83, 0xFFFF0000));
    EXPECT_TRUE(At(*screen, 50, 53, 0xFF00FF00));
    EXPECT_TRUE(At(*screen, 50, 92, 0xFF000000));
}

} // namespace
} // namespace Engine::Test
