// The libraries on the items of layout windows: items copied from location and GUI objects, designated
// by the window and the source's ID, and the shared operations applied to them.

#include <gtest/gtest.h>

#include <string>

#include "gui/GUILayoutWindow.h"
#include "script/SceneScriptKit.h"

namespace Engine::Test
{

// Builds one layout window and a set of GUI and location objects, and publishes their IDs as Lua
// globals for the tests to use. A test first copies sources into the window, then addresses each
// copy by two numbers: the window's ID and the ID of the source it was copied from. The location
// and gui sublibraries look up their own kind of ID, yet both work on the same item list of the
// window. Base setup has to run first, because the packs are loaded into the state it prepares.
class CLayoutWindowItemLibTest : public CSceneScriptTest
{
protected:
    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        LoadBarPacks("<LAYOUTWINDOW name='bag' size='300;200'/>"
                     "<LABEL name='tag' size='50;20' text='Tag'/>"
                     "<SPRITE name='star' size='6;6'/>",
                     "<SPRITE name='gem' size='10;10' default_texture='stone'>"
                     "<SPRITE name='shine' size='2;2'/></SPRITE>"
                     "<SPRITE name='coin' size='8;8'/>"
                     "<OBJECT name='plain'/>");
        // The cast gives null if the object is absent or is no layout window, and the assertion
        // then ends the setup before the ID is needed.
        mWindow = dynamic_cast<CGUILayoutWindow*>(GUI("bars/bag"));
        ASSERT_NE(mWindow, nullptr);
        const std::string bag = Id(mWindow);
        // One multiple assignment fills all the globals, so the names on the left must stay in the
        // same order as the IDs on the right. Later chunks in the same test still see them.
        Run("bag, gem, shine, coin, plain, tag, star = " + bag + ", " + Id(Yard("gem")) + ", " +
            Id(Yard("gem/shine")) + ", " + Id(Yard("coin")) + ", " + Id(Yard("plain")) + ", " +
            Id(GUI("bars/tag")) + ", " + Id(GUI("bars/star")));
    }

    CGUILayoutWindow* mWindow = nullptr;
};

TEST_F(CLayoutWindowItemLibTest, ItemsAreAddedFoundAndDeletedByTheirSourcesIDs)
{
    Run("layoutWindow.location.addItem(bag, gem) layoutWindow.location.addItem(bag, coin)"
        " layoutWindow.gui.addItem(bag, tag)");
    ASSERT_EQ(mWindow->GetItems().size(), 3u);
    // Indices count through one list, whichever sublibrary added the item: tag is the first GUI
    // item but gets 2, after gem and coin.
    EXPECT_EQ(
        Values("layoutWindow.location.getItemIndex(bag, gem), layoutWindow.location.getItemIndex(bag, coin),"
               " layoutWindow.gui.getItemIndex(bag, tag)"),
        "0,1,2");
    // The descendants of an item answer by their own IDs; the ID spaces are apart.
    EXPECT_EQ(Values("layoutWindow.location.isIDValid(bag, shine), layoutWindow.gui.isIDValid(bag, gem),"
                     " layoutWindow.location.isIDValid(bag + 1000, gem)"),
              "true,false,false");
    // An index belongs to top-level items only. The ID of shine is valid because it came along
    // inside gem, but it has no index of its own.
    EXPECT_EQ(ErrorOf("layoutWindow.location.getItemIndex(bag, shine)"),
              "test:1: layoutWindow.location.CLayoutWindowLocationLib::getItemIndex failed: item not found");

    // The same functions under the window's own library.
    Run("layoutWindow.deleteItemLocation(bag, gem) layoutWindow.deleteItem(bag, tag)");
    ASSERT_EQ(mWindow->GetItems().size(), 1u);
    // The list closes up, so coin moves from index 1 to 0, and shine disappears together with its
    // parent gem.
    EXPECT_EQ(
        Values("layoutWindow.location.getItemIndex(bag, coin), layoutWindow.location.isIDValid(bag, shine)"),
        "0,false");
    // The source gem still exists in the location; it is the copy in the window that is gone, so a
    // second deletion fails.
    EXPECT_EQ(ErrorOf("layoutWindow.location.deleteItem(bag, gem)"),
              "test:1: layoutWindow.location.CLayoutWindowLocationLib::deleteItem failed: item not found");
    EXPECT_EQ(ErrorOf("layoutWindow.location.addItem(bag, 99999)"),
              "test:1: layoutWindow.location.CLayoutWindowLocationLib::addItem failed: item not found");
    // tag is a label, so it cannot serve as the window even though its ID is a real GUI ID.
    EXPECT_EQ(ErrorOf("layoutWindow.gui.addItem(tag, star)"),
              "test:1: layoutWindow.gui.CLayoutWindowGUILib::addItem failed: Layout window not found");
}

TEST_F(CLayoutWindowItemLibTest, SharedOperationsActOnTheCopyAndCheckItsKind)
{
    Run("layoutWindow.location.addItem(bag, gem) layoutWindow.location.addItem(bag, plain)"
        " layoutWindow.gui.addItem(bag, tag)");
    // The angle goes to shine, a child of an item, which shows that operations reach descendants
    // as well as top-level items. The red value 300 is out of range on purpose and reads back as
    // 255.
    Run("layoutWindow.location.setAngle(bag, shine, 1.5) layoutWindow.location.setColor(bag, gem, 300, 20, "
        "30)"
        " layoutWindow.gui.setText(bag, tag, 'Bag tag')");
    EXPECT_EQ(Values("layoutWindow.location.getName(bag, gem), layoutWindow.location.getAngle(bag, shine),"
                     " layoutWindow.gui.getText(bag, tag), layoutWindow.location.getColor(bag, gem)"),
              "gem,1.5,Bag tag,255,20,30");
    // The sources are untouched.
    EXPECT_EQ(Values("object.getAngle(shine), gui.getName(tag), sprite.getColor(gem)"), "0,tag,255,255,255");
    EXPECT_EQ(Values("textControl.getText(tag)"), "Tag");

    // Each operation checks the kind it needs, with its own reason.
    EXPECT_EQ(ErrorOf("layoutWindow.location.getColor(bag, plain)"),
              "test:1: layoutWindow.location.CSpriteLibImpl::getColor failed: sprite not found");
    // gem is a sprite, so it is found but has the wrong kind. The message carries the name of the
    // shared implementation class, while adding and deleting items report under
    // CLayoutWindowLocationLib.
    EXPECT_EQ(
        ErrorOf("layoutWindow.location.start(bag, gem)"),
        "test:1: layoutWindow.location.CParticleSystemLibImpl::start failed: Particle system not found");
    // coin exists in the location but was not added to this window in this test, so the pair of
    // IDs leads nowhere.
    EXPECT_EQ(ErrorOf("layoutWindow.location.getPosition(bag, coin)"),
              "test:1: layoutWindow.location.CObjectLibImpl::getPosition failed: object not found");
    // One argument more than the single-ID libraries: the window and the item.
    EXPECT_EQ(ErrorOf("layoutWindow.location.getPosition(bag)"), "test:1: Invalid number of arguments");
    // The last argument of getTexture is optional, and leaving it out gives the same texture as
    // passing 0.
    EXPECT_EQ(
        Values("layoutWindow.location.getTexture(bag, gem), layoutWindow.location.getTexture(bag, gem, 0)"),
        "stone,stone");
}

TEST_F(CLayoutWindowItemLibTest, AMissingWindowIsReportedThenRefused)
{
    // The panic has to be listed before the call that causes it. tag is a label, so the window
    // lookup panics once, and the script then gets an error that speaks of the item.
    mExpectedPanics.push_back("Layout window not found");
    EXPECT_EQ(ErrorOf("layoutWindow.location.getPosition(tag, gem)"),
              "test:1: layoutWindow.location.CLayoutWindowLocationLib::getPosition failed: Item not found");
    EXPECT_EQ(mKit.Panics().Messages().size(), 1u);
    // Asking about validity is no error: an unknown window simply answers false.
    EXPECT_EQ(Values("layoutWindow.gui.isIDValid(12345, tag)"), "false");
}

TEST_F(CLayoutWindowItemLibTest, ChildrenAreAddedToItemsAndTakenOffTheirOwnParentOnly)
{
    Run("layoutWindow.location.addItem(bag, gem) layoutWindow.location.addItem(bag, coin)");
    // A GUI sprite copied under a location item is then known by its GUI ID.
    Run("layoutWindow.location.addChildFromGUI(bag, coin, star)");
    EXPECT_EQ(Values("layoutWindow.gui.isIDValid(bag, star), layoutWindow.gui.getName(bag, star)"),
              "true,star");
    // plain is a real location object but not an item here, so the parent fails first, with "item
    // not found".
    EXPECT_EQ(
        ErrorOf("layoutWindow.location.addChildFromGUI(bag, plain, star)"),
        "test:1: layoutWindow.location.CLayoutWindowLocationLib::addChildFromGUI failed: item not found");
    // Here the parent coin is found and the source of the child is not, which gives the other
    // message, "Child not found".
    EXPECT_EQ(
        ErrorOf("layoutWindow.location.addChildFromLocation(bag, coin, 99999)"),
        "test:1: layoutWindow.location.CLayoutWindowLocationLib::addChildFromLocation failed: Child not "
        "found");

    // The star is the coin's child, not the gem's.
    EXPECT_EQ(
        ErrorOf("layoutWindow.location.deleteChildGUI(bag, star, gem)"),
        "test:1: layoutWindow.location.CLayoutWindowLocationLib::deleteChildGUI failed: Child not found");
    // The arguments are the window, the child and then its parent. With the right parent the copy
    // goes, and its GUI ID stops being valid in this window.
    Run("layoutWindow.location.deleteChildGUI(bag, star, coin)");
    EXPECT_EQ(Values("layoutWindow.gui.isIDValid(bag, star)"), "false");

    // Only what is below the item is removed: shine is gone, while gem stays in the window.
    Run("layoutWindow.location.clearChilds(bag, gem)");
    EXPECT_EQ(
        Values("layoutWindow.location.isIDValid(bag, shine), layoutWindow.location.isIDValid(bag, gem)"),
        "false,true");
}

} // namespace Engine::Test
