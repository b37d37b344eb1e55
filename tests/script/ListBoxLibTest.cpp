// listBox through a real Lua state: every function on a list box of a GUI pack (items, their texts and
// indices, selection with its handler, scrolling, the scroll bar's visibility), the reasons given for a
// target that is no list box and for an index outside the list, and the size of the library.
#include <gtest/gtest.h>

#include <string>

#include "gui/GUILabel.h"
#include "gui/GUIListBox.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUIWindow.h"
#include "script/SceneScriptKit.h"

namespace Engine::Test
{
namespace
{

class ListBoxLibTest : public CSceneScriptTest
{
protected:
    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        if (HasFatalFailure())
            return;
        LoadBarPacks("<LISTBOX name='list' size='300;200' pivot='-150;-100' item_height='20' "
                     "scroll_width='10' on_selection_changed=\"note('changed')\"/>",
                     "");
        mBox = dynamic_cast<CGUIListBox*>(GUI("bars/list"));
        ASSERT_TRUE(mBox);
        mId = Id(mBox);
        mKit.Trace();
    }
    // "listBox.<name>(<the box's ID><, arguments>)".
    std::string Call(const std::string& iName, const std::string& iArguments = "")
    {
        return "listBox." + iName + "(" + mId + (iArguments.empty() ? "" : ", " + iArguments) + ")";
    }

    CGUIListBox* mBox = nullptr;
    std::string mId;
};

TEST_F(ListBoxLibTest, EveryFunctionWorksOnTheBox)
{
    EXPECT_EQ(Values(Call("getItemCount") + ", " + Call("getItemHeight") + ", " + Call("getScrollPosition") +
                     ", " + Call("getScrollVisible") + ", " + Call("getMultiselect") + ", " +
                     Call("getSelectedItemCount")),
              "0,20,0,true,false,0");

    // Items, their texts and where a text is.
    for (const char* text : {"one", "two", "one", "three"})
        Run(Call("addItem", std::string("'") + text + "'"));
    EXPECT_EQ(Values(Call("getItemCount") + ", " + Call("getItem", "0") + ", " + Call("getItem", "3")),
              "4,one,three");
    EXPECT_EQ(Values(Call("getItemIndex", "'one'") + ", " + Call("getItemIndex", "'none'") + ", " +
                     Call("getItemIndex", "'three'")),
              "2,-1,3");
    // Outside the list there is no item, however far.
    EXPECT_EQ(Values("type(" + Call("getItem", "4") + "), type(" + Call("getItem", "-1") + "), type(" +
                     Call("getItem", "1e12") + ")"),
              "nil,nil,nil");
    Run(Call("setItem", "1, 'deux'"));
    EXPECT_EQ(Values(Call("getItem", "1")), "deux");
    EXPECT_EQ(mBox->GetItem(1)->mTextProperty.GetValue(), u"deux");

    // Layout settings reach the items, the content and the bar.
    Run(Call("setItemHeight", "30") + " " + Call("setScrollPosition", "25"));
    EXPECT_EQ(Values(Call("getItemHeight") + ", " + Call("getScrollPosition")), "30,25");
    EXPECT_EQ(mBox->GetItem(2)->GetPosition(), CVector2(0, -60));
    EXPECT_EQ(mBox->GetContent().GetPosition(), CVector2(0, 225));
    EXPECT_EQ(mBox->GetScrollBar().mValue.GetValue(), 25.0f);
    Run(Call("setScrollVisible", "false"));
    EXPECT_EQ(Values(Call("getScrollVisible")), "false");
    EXPECT_FALSE(mBox->GetScrollBar().IsVisible());
    Run(Call("setScrollVisible", "true"));
    EXPECT_TRUE(mBox->GetScrollBar().IsVisible());

    // Selection, with the handler for each change.
    Run(Call("setMultiselect", "true"));
    EXPECT_EQ(Values(Call("getMultiselect")), "true");
    Run(Call("selectItem", "0") + " " + Call("selectItem", "2") + " " + Call("selectItem", "2"));
    EXPECT_EQ(mKit.Trace(), "changed changed");
    EXPECT_EQ(Values(Call("getSelectedItemCount") + ", " + Call("isItemSelected", "0") + ", " +
                     Call("isItemSelected", "1") + ", " + Call("isItemSelected", "2")),
              "2,true,false,true");
    Run(Call("deselectItem", "0") + " " + Call("deselectItem", "1"));
    EXPECT_EQ(mKit.Trace(), "changed");
    EXPECT_EQ(Values(Call("getSelectedItemCount")), "1");
    Run(Call("clearSelection"));
    EXPECT_EQ(mKit.Trace(), "changed");
    EXPECT_EQ(Values(Call("getSelectedItemCount")), "0");

    // Deleting a selected item tells the handler; the rest close up.
    Run(Call("selectItem", "1") + " " + Call("deleteItem", "1"));
    EXPECT_EQ(mKit.Trace(), "changed changed");
    EXPECT_EQ(
        Values(Call("getItemCount") + ", " + Call("getItem", "1") + ", " + Call("getSelectedItemCount")),
        "3,one,0");
    EXPECT_EQ(mBox->GetItem(2)->GetPosition(), CVector2(0, -60));
    Run(Call("clearItems"));
    EXPECT_EQ(mKit.Trace(), "changed");
    EXPECT_EQ(Values(Call("getItemCount")), "0");
    EXPECT_EQ(mBox->GetContent().GetChildren().GetCount(), 0u);
    mKit.EndFrame();
    EXPECT_EQ(mKit.Queue().GetCount(), 0u);
}

TEST_F(ListBoxLibTest, WrongTargetsAndIndicesAreNamed)
{
    EXPECT_EQ(ErrorOf("listBox.getItemCount(" + Id(GUI("menu/ok")) + ")"),
              "test:1: listBox.CListBoxLib::getItemCount failed: Listbox not found");
    EXPECT_EQ(ErrorOf("listBox.addItem(123456, 'x')"),
              "test:1: listBox.CListBoxLib::addItem failed: Listbox not found");
    EXPECT_EQ(ErrorOf("listBox.setScrollVisible(" + Id(GUI("bars")) + ", true)"),
              "test:1: listBox.CListBoxLib::setScrollVisible failed: Listbox not found");

    Run(Call("addItem", "'only'"));
    for (const std::string name : {"setItem", "deleteItem", "isItemSelected", "selectItem", "deselectItem"})
        for (const char* index : {"1", "-1", "1e12", "0/0"})
        {
            const std::string arguments = std::string(index) + (name == "setItem" ? ", 'x'" : "");
            EXPECT_EQ(ErrorOf(Call(name, arguments)),
                      "test:1: listBox.CListBoxLib::" + name + " failed: Invalid item index")
                << name << " " << index;
        }
    // Nothing of that changed the list.
    EXPECT_EQ(
        Values(Call("getItemCount") + ", " + Call("getItem", "0") + ", " + Call("getSelectedItemCount")),
        "1,only,0");
    EXPECT_EQ(mKit.Trace(), "");

    EXPECT_EQ(ErrorOf(Call("getItem")), "test:1: Invalid number of arguments");
    EXPECT_EQ(ErrorOf(Call("clearItems", "0")), "test:1: Invalid number of arguments");
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(listBox) do n = n + 1 end return n end)()"),
              "20");
}

} // namespace
} // namespace Engine::Test
