#include <gtest/gtest.h>

#include "game/GameMan.h"
#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "game/PlayerKit.h"
#include "input/HoverTracker.h"
#include "input/Input.h"
#include "scene/GameObject.h"

namespace Engine::Test
{
namespace
{

// A location with two overlapping 100 × 100 objects, "back" around (100, 100) and "front" around
// (150, 150) in front of it, and a lone "far" one around (500, 500). Events go through the game
// manager's chain (GUI manager, then level manager) as the main task sends them; there is no renderer,
// so window pixels are world points.
class LevelRouting : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put(
            "Locations/room/location.xml",
            LocationXml("room", "on_enter=\"note('enter')\"",
                        "<OBJECT name='back' position='100;100' size='100;100'"
                        " on_click=\"note('back click')\" on_mouse_down=\"note('back down')\""
                        " on_mouse_up=\"note('back up')\"/>"
                        "<OBJECT name='front' position='150;150' size='100;100'/>"
                        "<OBJECT name='far' position='500;500' size='100;100' on_click=\"note('far click')\""
                        " on_mouse_down=\"note('far down')\" on_mouse_up=\"note('far up')\""
                        " on_mouse_enter=\"note('far enter')\" on_mouse_leave=\"note('far leave')\"/>"));
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
        ASSERT_TRUE(mKit.Level().SetCurrentPack(mKit.Level().FindPackByName("room")));
        mPlayer.Start();
        ASSERT_EQ(mPlayer.Game().GetHandlers().size(), 2u);
        mKit.Trace();
    }

    void TearDown() override
    {
        mPlayer.Stop();
        mKit.Stop();
    }

    CGameObject* Object(const std::string& iName)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room/layer/" + iName);
    }

    void Frame(int32_t iX, int32_t iY) { mPlayer.Frame(iX, iY); }
    void Press(uint32_t iButton = 2) { mPlayer.Press(iButton); }
    void Release(uint32_t iButton = 2) { mPlayer.Release(iButton); }

    CLevelKit mKit;
    CPlayerKit mPlayer{mKit};
};

TEST_F(LevelRouting, PressAndReleaseRunDownClickUpInThatOrder)
{
    Frame(500, 500);
    EXPECT_EQ(mKit.Level().GetHovered(), Object("far"));
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "far down far click far up");
    // The right button runs no left-button texts.
    Press(8);
    Release(8);
    EXPECT_EQ(mKit.Trace(), "");
}

TEST_F(LevelRouting, ObjectsBehindTheFrontOneGetClicksOnlyWithClickAlways)
{
    Frame(120, 120);
    const std::vector<CGameObject*>& targets = mKit.Level().GetTargets();
    ASSERT_GE(targets.size(), 2u);
    EXPECT_EQ(targets[targets.size() - 2], Object("back"));
    EXPECT_EQ(targets.back(), Object("front"));
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "");

    Object("back")->mClickAlways.SetValue(true);
    Frame(121, 121);
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "back down back click back up");

    // Outside the front object the back one is the front-most and needs no click_always.
    Object("back")->mClickAlways.SetValue(false);
    Frame(60, 60);
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "back down back click back up");
}

TEST_F(LevelRouting, ACapturingObjectKeepsTheReleaseButNotTheClickElsewhere)
{
    Object("far")->mMouseCapture.SetValue(true);
    Frame(500, 500);
    Press();
    EXPECT_EQ(mKit.Level().GetCaptured(), Object("far"));
    Frame(900, 100);
    EXPECT_NE(mKit.Level().GetHovered(), Object("far"));
    Release();
    EXPECT_EQ(mKit.Trace(), "far down far up");
    EXPECT_EQ(mKit.Level().GetCaptured(), nullptr);

    // Released over itself it gets the click too.
    Frame(500, 500);
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "far down far click far up");
}

TEST_F(LevelRouting, AnObjectDroppedByAHandlerGetsNoLaterEventOfTheFrame)
{
    Object("back")->mClickAlways.SetValue(true);
    Object("front")->mOnClick.SetValue("local id = object.getIDByPath('room/layer/back') if id ~= -1 then "
                                       "object.delete(id) end note('front click')");
    Frame(120, 120);
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "back down front click");
    for (CGameObject* target : mKit.Level().GetTargets())
        EXPECT_NE(target->GetName(), "back");
    mKit.EndFrame();
    Frame(120, 120);
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "front click");
}

TEST_F(LevelRouting, TheHoveredObjectIsToldWhenTheMouseEntersAndLeaves)
{
    CHoverTracker tracker;
    Frame(500, 500);
    tracker.SetHovered(mKit.Level().GetHovered());
    tracker.SetHovered(mKit.Level().GetHovered());
    EXPECT_EQ(mKit.Trace(), "far enter");
    EXPECT_TRUE(Object("far")->IsHovered());
    Frame(60, 60);
    tracker.SetHovered(mKit.Level().GetHovered());
    EXPECT_EQ(mKit.Trace(), "far leave");
    EXPECT_FALSE(Object("far")->IsHovered());

    // A hovered object that is deleted is forgotten without a leave call.
    Frame(500, 500);
    tracker.SetHovered(mKit.Level().GetHovered());
    mKit.Trace();
    ASSERT_TRUE(mKit.Lua().Execute("object.delete(object.getIDByPath('room/layer/far'))"));
    EXPECT_EQ(tracker.GetHovered(), nullptr);
    EXPECT_EQ(mKit.Level().GetHovered(), nullptr);
    mKit.EndFrame();
    Frame(500, 500);
    tracker.SetHovered(mKit.Level().GetHovered());
    EXPECT_EQ(mKit.Trace(), "");
}

TEST_F(LevelRouting, AGUIControlOverTheLocationShieldsIt)
{
    mKit.Put("GUI/hud/gui.xml",
             "<PACK><GUI><DESKTOP name='hud' on_escape=\"note('hud escape')\">"
             "<CONTROL name='button' position='150;150' size='40;40'/></DESKTOP></GUI></PACK>");
    ASSERT_TRUE(mKit.GUI().LoadPack("hud"));
    Object("front")->mOnClick.SetValue("note('front click')");
    Object("front")->mOnMouseEnter.SetValue("note('front enter')");
    CHoverTracker tracker;

    // Over the button, which has no handlers, nothing of the location runs and the events are taken.
    Frame(150, 150);
    tracker.SetHovered(mKit.Level().GetHovered() ? mKit.Level().GetHovered() : mKit.GUI().GetHovered());
    EXPECT_EQ(mKit.Level().GetHovered(), nullptr);
    ASSERT_NE(mKit.GUI().GetHovered(), nullptr);
    EXPECT_EQ(mKit.GUI().GetHovered()->GetName(), "button");
    EXPECT_TRUE(mPlayer.Game().OnMouseDown(2));
    EXPECT_TRUE(mPlayer.Game().OnClick(2));
    EXPECT_TRUE(mPlayer.Game().OnMouseUp(2));
    EXPECT_EQ(mKit.Trace(), "");

    // Beside the button the location gets them again.
    Frame(190, 190);
    tracker.SetHovered(mKit.Level().GetHovered() ? mKit.Level().GetHovered() : mKit.GUI().GetHovered());
    Press();
    Release();
    EXPECT_EQ(mKit.Trace(), "front enter front click");

    // The top desktop's Escape text comes before the location's.
    EXPECT_TRUE(mPlayer.Game().OnKeyDown(CInput::KeyEscape));
    EXPECT_EQ(mKit.Trace(), "hud escape");
}

TEST_F(LevelRouting, TheLocationsEmptySpaceTakesNoMouseEventsUnlessItsBoxIsAsked)
{
    CGameObject* room = mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room");
    ASSERT_TRUE(room);
    room->mOnClick.SetValue("note('room click')");
    room->mOnMouseDown.SetValue("note('room down')");
    room->mOnMouseUp.SetValue("note('room up')");
    room->mOnMouseEnter.SetValue("note('room enter')");
    const std::string underCursor = "note(tostring(object.isUnderCursor(object.getIDByPath('room'))))";
    CHoverTracker tracker;

    // Nothing but the location (and its layer) lies under (900, 100).
    Frame(900, 100);
    tracker.SetHovered(mKit.Level().GetHovered());
    EXPECT_EQ(mKit.Level().GetHovered(), nullptr);
    EXPECT_TRUE(mKit.Level().GetTargets().empty());
    EXPECT_FALSE(mPlayer.Game().OnMouseDown(2));
    EXPECT_FALSE(mPlayer.Game().OnClick(2));
    mPlayer.Game().OnMouseUp(2);
    ASSERT_TRUE(mKit.Lua().Execute(underCursor));
    EXPECT_EQ(mKit.Trace(), "false");

    // An object on the location is still hit, and only it.
    Frame(500, 500);
    EXPECT_EQ(mKit.Level().GetTargets(), (std::vector<CGameObject*>{Object("far")}));
    tracker.SetHovered(mKit.Level().GetHovered());
    mKit.Trace();

    // Asked to, the location is hit by its box.
    room->mBoxBoundary.SetValue(true);
    Frame(900, 100);
    tracker.SetHovered(mKit.Level().GetHovered());
    EXPECT_EQ(mKit.Level().GetHovered(), room);
    Press();
    Release();
    ASSERT_TRUE(mKit.Lua().Execute(underCursor));
    EXPECT_EQ(mKit.Trace(), "far leave room enter room down room click room up true");
}

TEST_F(LevelRouting, KeysRunTheLocationTextsAndEmptyOnesAreNotConsumed)
{
    EXPECT_TRUE(mPlayer.Game().OnKeyDown(CInput::KeyEnter));
    EXPECT_EQ(mKit.Trace(), "enter");
    // on_escape is empty; other keys never go to the location.
    EXPECT_FALSE(mPlayer.Game().OnKeyDown(CInput::KeyEscape));
    EXPECT_FALSE(mPlayer.Game().OnKeyDown(CInput::KeyM));
    EXPECT_FALSE(mPlayer.Game().OnKeyUp(CInput::KeyEnter));
}

} // namespace
} // namespace Engine::Test

namespace Engine::Test
{
namespace
{

// The per-frame list of objects to update is kept between frames; every change to the trees shows in
// the next frame: an object added, moved in front, or dropped.
TEST(LevelUpdates, TheUpdateListFollowsTheTreeFromOneFrameToTheNext)
{
    CLevelKit kit;
    kit.Put(
        "Locations/room/location.xml",
        LocationXml("room", "",
                    "<OBJECT name='a' on_update=\"note('a')\"/><OBJECT name='b' on_update=\"note('b')\"/>"));
    kit.Start();
    ASSERT_TRUE(kit.Level().LoadLocationPack("room"));
    ASSERT_TRUE(kit.Level().SetCurrentPack(kit.Level().FindPackByName("room")));
    auto frame = [&]
    {
        kit.Level().RefreshHover(false);
        kit.Level().Update();
        kit.EndFrame();
        return kit.Trace();
    };
    CRegistry& registry = kit.Level().GetObjectRegistry();
    CGameObject* layer = registry.FindByName<CGameObject>("room/layer");
    ASSERT_TRUE(layer);
    EXPECT_EQ(frame(), "a b");
    EXPECT_EQ(frame(), "a b");

    auto added = std::make_unique<CGameObject>("c");
    added->mOnUpdate.SetValue("note('c')");
    ASSERT_TRUE(layer->GetChildren().Add(added.get()));
    added.release();
    EXPECT_EQ(frame(), "a b c");

    registry.FindByName<CGameObject>("room/layer/a")->BringToFront();
    EXPECT_EQ(frame(), "b c a");

    kit.Level().DeleteObject(registry.FindByName<CGameObject>("room/layer/b"));
    EXPECT_EQ(frame(), "c a");
    EXPECT_EQ(frame(), "c a");
}

} // namespace
} // namespace Engine::Test
