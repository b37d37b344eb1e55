// The libraries `cursor`, `cursor.primary` and `cursor.secondary` (and `system`'s cursor switch) through a
// real Lua state, over a GUI manager whose cursor manager read game cursors from the assets and whose
// pointer device only records, a location "hall" and a GUI pack "menu".
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "animation/Animation.h"
#include "animation/AnimationMan.h"
#include "animation/AnimationSet.h"
#include "game/LevelTestKit.h"
#include "input/CursorMan.h"
#include "input/Input.h"
#include "render/FakeRenderDevice.h"
#include "render/Renderer.h"
#include "scene/GameObject.h"
#include "script/LuaManFixture.h"
#include "support/RecordingCursorDevice.h"

namespace Engine::Test
{
namespace
{

// "arrow" is the default; "hand" has a declared animation; "busy" is plain.
const char* const kCursors = "<CURSORS default_cursor='arrow'><LAYER>"
                             "<OBJECT name='arrow'/>"
                             "<OBJECT name='hand'><ANIMATIONS>"
                             "<FLOAT_PROPERTY name='spin' property='angle' duration='4'><KEYS>"
                             "<KEY time='0' value='0'/><KEY time='4' value='4'/></KEYS></FLOAT_PROPERTY>"
                             "</ANIMATIONS></OBJECT>"
                             "<OBJECT name='busy'/>"
                             "</LAYER></CURSORS>";

// A hidden crate away from the mouse with its own animation, a door whose cursor is "hand", a wall
// without cursor.
const char* const kHall = "<OBJECT name='crate' position='30;40' visible='0'><ANIMATIONS>"
                          "<FLOAT_PROPERTY name='wobble' property='angle' duration='2'><KEYS>"
                          "<KEY time='0' value='0'/><KEY time='2' value='1'/></KEYS></FLOAT_PROPERTY>"
                          "</ANIMATIONS></OBJECT>"
                          "<OBJECT name='door' cursor='hand'/>"
                          "<OBJECT name='wall'/>";

// Fixture for driving the cursor libraries from Lua and checking the effect on the C++ side. SetUp
// writes three XML assets into mKit, starts it and loads cursors, location and GUI pack in that
// order. A test then sends code through Run, ErrorOf or Values, and compares the outcome with the
// slots reached through Primary() and Secondary(), with the objects themselves, or with mLog.
// mAnimations and mInput are installed as global instances, so the fixture must withdraw both
// before they are destroyed.
class CursorLibTest : public ::testing::Test
{
protected:
    // Declared animations register as their objects are read, so the manager comes first.
    CursorLibTest() { CAnimationMan::SetInstance(&mAnimations); }
    // Runs after TearDown has stopped the kit and before mAnimations is destroyed, so the instance
    // pointer does not outlive the manager it names.
    ~CursorLibTest() override { CAnimationMan::SetInstance(nullptr); }

    // A failed ASSERT here skips the remaining setup and the test body, but gtest still calls
    // TearDown, which therefore has to cope with a half-finished setup.
    void SetUp() override
    {
        // The assets must be in place before they are loaded below. The names "hall" and "menu"
        // passed to the load calls match the directories used here.
        mKit.Put("Cursors/Cursors.xml", kCursors);
        mKit.Put("Locations/hall/location.xml", LocationXml("hall", "", kHall));
        mKit.Put(
            "GUI/menu/gui.xml",
            "<PACK><GUI><DESKTOP name='menu'><CONTROL name='badge' position='5;6'/></DESKTOP></GUI></PACK>");
        // The kit takes ownership of the device, so the test keeps its view of the platform
        // pointer through the shared log rather than through the device.
        mKit.Start(std::make_unique<CRecordingCursorDevice>(mLog));
        // The cursors first: the door's "cursor" is resolved as it is read.
        ASSERT_TRUE(mKit.GUI().Init());
        // Three objects are declared in kCursors: arrow, hand and busy. Checking the count here
        // makes a parsing problem show up as a setup failure instead of as puzzling results in the
        // tests.
        ASSERT_EQ(Man().GetGameCursors().size(), 3u);
        ASSERT_TRUE(mKit.Level().LoadLocationPack("hall"));
        ASSERT_TRUE(mKit.GUI().LoadPack("menu"));
        // Installed last, once everything is loaded. From here on MoveMouse changes the position
        // that the cursor code reads.
        CInput::SetInstance(&mInput);
    }

    // Turns every collected panic into a failure, so the tests need no check of their own. It
    // follows that a Lua error fetched through ErrorOf must not also be reported as a panic, or
    // the tests that provoke errors would fail.
    void TearDown() override
    {
        CInput::SetInstance(nullptr);
        // The messages are read before the kit stops, so one raised while stopping is not reported
        // by this loop.
        for (const std::string& message : mKit.Panics().Messages())
            ADD_FAILURE() << "panic: " << message;
        mKit.Stop();
    }

    CCursorMan& Man() { return mKit.GUI().GetCursorMan(); }
    CPrimaryCursorSlot& Primary() { return Man().GetPrimary(); }
    CSecondaryCursorSlot& Secondary() { return Man().GetSecondary(); }
    CGameObject* Cursor(const std::string& iName) { return Man().FindGameCursor(iName); }
    // Adds the location and layer to the name, since the registry is searched by path:
    // Location("door") looks for "hall/layer/door". The result can be null, which is why the tests
    // assert on it before use.
    CGameObject* Location(const std::string& iName)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("hall/layer/" + iName);
    }
    // Takes the complete path, for instance "menu/badge"; unlike Location, it adds no prefix.
    CGameObject* GUI(const std::string& iPath)
    {
        return mKit.GUI().GetObjectRegistry().FindByName<CGameObject>(iPath);
    }
    // The result is pasted into Lua code. For a null object it is a quoted Lua string, so the code
    // still compiles and the failure message shows 'missing object' in place of a number.
    static std::string Id(const CGameObject* iObject)
    {
        return iObject ? std::to_string(iObject->GetId()) : std::string("'missing object'");
    }
    // The name of the object the primary slot draws, "" for none.
    std::string Drawn()
    {
        // Asks the slot itself and not Lua, which gives the tests a second source to hold against
        // cursor.primary.getCurrentName().
        CGameObject* object = Primary().GetGameCursor().GetObject();
        return object ? object->GetName() : std::string();
    }
    // Compares addresses: the slot's active cursor must be its own system cursor object, not
    // merely one that behaves like it.
    bool SystemActive() { return Primary().GetActive() == &Primary().GetSystemCursor(); }

    // Feeds a move event to mInput without updating the cursor manager. Tests that check where a
    // cursor is placed call this first, so that setting the cursor already finds the new position.
    void MoveMouse(int32_t iX, int32_t iY)
    {
        CInputEvent move;
        move.type = CInputEvent::MouseMove;
        move.x = iX;
        move.y = iY;
        mInput.ApplyEvent(move);
    }

    // Returns the error text, or an empty string when the code ran. The chunk is called "test", so
    // an error raised on its first line starts with "test:1: ".
    std::string ErrorOf(const std::string& iCode) { return LuaErrorOf(mKit.Lua().GetState(), iCode); }
    // Uses EXPECT, so a failing script is recorded and the test goes on; later checks may then
    // fail as a consequence.
    void Run(const std::string& iCode) { EXPECT_EQ(ErrorOf(iCode), "") << iCode; }
    // The values an expression list yields, as Lua prints them, joined by ",".
    std::string Values(const std::string& iExpression)
    {
        // Collects the values in a table and joins them. The tostring step is needed because
        // table.concat rejects booleans: "1, true" becomes "1,true". A call in last place
        // contributes all its results, so getPosition() yields two entries, while a call before a
        // comma contributes just one. A nil would make the length #t unreliable, so expressions
        // should not yield one.
        const std::string error = ErrorOf("local t = {" + iExpression +
                                          "} for i = 1, #t do t[i] = tostring(t[i]) end "
                                          "result_ = table.concat(t, ',')");
        // The error is returned as the value, so the caller's comparison fails and prints the
        // reason.
        if (!error.empty())
            return "error: " + error;
        lua_State* L = mKit.Lua().GetState();
        lua_getglobal(L, "result_");
        // Copied into a std::string before the pop, because Lua owns the characters and may free
        // them once the value is off the stack.
        std::string text = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<none>";
        lua_pop(L, 1);
        return text;
    }

    // Declared before mKit and therefore destroyed after it, so objects held by the kit never
    // outlive the animation manager.
    CAnimationMan mAnimations;
    // Shared with the recording device created in SetUp; tests read mLog->shown to learn whether
    // the platform pointer is showing.
    std::shared_ptr<CRecordingCursorDevice::CLog> mLog = std::make_shared<CRecordingCursorDevice::CLog>();
    CLevelKit mKit;
    CInput mInput;
};

// The count guards against functions missing from the tables or added without a test; the list
// then calls the functions with too few or too many arguments.
TEST_F(CursorLibTest, EveryFunctionIsRegisteredAndArgumentCountsAreChecked)
{
    // Counts only values of type function, so the sub-tables primary and secondary do not add to
    // the figure for `cursor`, which stays at 3.
    const char* const count = "(function(t) local n = 0 for _, f in pairs(t) do "
                              "if type(f) == 'function' then n = n + 1 end end return n end)";
    // The secondary table has 11 functions against 15: it lacks getCurrentName, isLocked, lock and
    // unlock.
    EXPECT_EQ(Values(std::string(count) + "(cursor), " + count + "(cursor.primary), " + count +
                     "(cursor.secondary)"),
              "3,15,11");

    // An optional argument widens the accepted range. cursor.primary.setStandard takes a name and
    // perhaps a flag, so 0 and 3 arguments are refused; the secondary version takes the name
    // alone, so 2 are already too many.
    const std::string cases[] = {
        "cursor.getPosition(1)",
        "cursor.isUseSystemCursor(true)",
        "cursor.setUseSystemCursor()",
        "cursor.setUseSystemCursor(true, 1)",
        "system.isUseSystemCursor(true)",
        "system.setUseSystemCursor()",
        "cursor.primary.isStandard(true, 1)",
        "cursor.primary.setStandard()",
        "cursor.primary.setStandard('arrow', true, 1)",
        "cursor.primary.setFromLocation()",
        "cursor.primary.setFromGUI(1, true, 1)",
        "cursor.primary.reset(true, 1)",
        "cursor.primary.isVisible(true)",
        "cursor.primary.setVisible()",
        "cursor.primary.setVisible(true, true)",
        "cursor.primary.getIDFromLocation(true, 1)",
        "cursor.primary.getIDFromGUI(true, 1)",
        "cursor.primary.getName(true, 1)",
        "cursor.primary.getCurrentName(true)",
        "cursor.primary.getAnimationByName()",
        "cursor.primary.getAnimationByName('spin', true, 1)",
        "cursor.primary.isLocked(1)",
        "cursor.primary.lock(1)",
        "cursor.primary.unlock(1)",
        // The secondary slot takes no flag.
        "cursor.secondary.isStandard(true)",
        "cursor.secondary.setStandard('arrow', true)",
        "cursor.secondary.setFromLocation(1, true)",
        "cursor.secondary.setFromGUI()",
        "cursor.secondary.reset(true)",
        "cursor.secondary.isVisible(true)",
        "cursor.secondary.setVisible()",
        "cursor.secondary.getIDFromLocation(true)",
        "cursor.secondary.getIDFromGUI(true)",
        "cursor.secondary.getName(true)",
        "cursor.secondary.getAnimationByName('spin', true)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    // Nothing was changed on the way.
    EXPECT_EQ(Drawn(), "arrow");
    // The list contains secondary setters with a surplus argument, such as setStandard('arrow',
    // true). The slot being empty shows that the count is checked before anything is set.
    EXPECT_FALSE(Secondary().GetObject());
}

// Pins the full wording of failures: the table's name, the class and function, "failed:" and the
// reason. Names are matched with their case, so 'Arrow' does not find "arrow"; nil as a name is
// treated as an empty one; and a name such as 'badge' does not stand in for an ID.
TEST_F(CursorLibTest, FailuresNameTheLibraryTheOperationAndTheReason)
{
    const struct
    {
        const char* code;
        // Written without the "test:1: " position, which the loop puts in front.
        const char* error;
    } cases[] = {
        {"cursor.primary.setStandard('nope')",
         "cursor.primary.CCursorPrimaryLib::setStandard failed: standard cursor 'nope' not found"},
        {"cursor.primary.setStandard('Arrow', true)",
         "cursor.primary.CCursorPrimaryLib::setStandard failed: standard cursor 'Arrow' not found"},
        {"cursor.secondary.setStandard(nil)",
         "cursor.secondary.CCursorSecondaryLib::setStandard failed: standard cursor '' not found"},
        {"cursor.primary.setFromLocation(987654)",
         "cursor.primary.CCursorPrimaryLib::setFromLocation failed: object not found"},
        {"cursor.primary.setFromGUI('badge', true)",
         "cursor.primary.CCursorPrimaryLib::setFromGUI failed: object not found"},
        {"cursor.secondary.setFromLocation(-1)",
         "cursor.secondary.CCursorSecondaryLib::setFromLocation failed: object not found"},
        {"cursor.secondary.setFromGUI(987654)",
         "cursor.secondary.CCursorSecondaryLib::setFromGUI failed: object not found"},
        // No script cursor is set, and the secondary slot is empty.
        {"cursor.primary.getAnimationByName('spin')",
         "cursor.primary.CCursorPrimaryLib::getAnimationByName failed: cursor not set"},
        {"cursor.secondary.getAnimationByName('spin')",
         "cursor.secondary.CCursorSecondaryLib::getAnimationByName failed: cursor not set"},
        // The default cursor "arrow" declares no animation.
        {"cursor.primary.getAnimationByName('spin', true)",
         "cursor.primary.CCursorPrimaryLib::getAnimationByName failed: Cursor animation not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code), std::string("test:1: ") + c.error) << c.code;
    // A failed call leaves both slots as they were.
    EXPECT_EQ(Values("cursor.primary.getName(), cursor.primary.getName(true), cursor.secondary.getName()"),
              ",arrow,");
    // Repeats the check on the C++ side, because the getters above could agree with each other and
    // still not reflect what is drawn.
    EXPECT_EQ(Drawn(), "arrow");

    // With the slot filled, the reason changes from "cursor not set" to "Cursor animation not
    // found", as "busy" exists but declares no animation. The two cases must stay distinguishable.
    Run("cursor.secondary.setStandard('busy')");
    EXPECT_EQ(ErrorOf("cursor.secondary.getAnimationByName('spin')"),
              "test:1: cursor.secondary.CCursorSecondaryLib::getAnimationByName failed: Cursor animation not "
              "found");
}

// The flag picks the default cursor (true) or the script's (false, absent, anything not a boolean); the
// slot draws the script's over the default.
TEST_F(CursorLibTest, TheFlagChoosesTheDefaultOrTheScriptReference)
{
    // Five values in a fixed order: script cursor's name, default cursor's name, name in use, and
    // whether the script's and the default reference are standard cursors.
    const char* const state = "cursor.primary.getName(), cursor.primary.getName(true), "
                              "cursor.primary.getCurrentName(), cursor.primary.isStandard(), "
                              "cursor.primary.isStandard(true)";
    // At the start only the default is set, so the script's name is empty and its standard test is
    // false, while "arrow" is both the default and the one in use.
    EXPECT_EQ(Values(state), ",arrow,arrow,false,true");
    // The steps build on one another and must keep their order. For example, 'busy' set as default
    // in the first step remains in the second field while the script's choice goes from hand to
    // arrow and back. After reset(true) the script's "hand" is still drawn, and only reset(nil)
    // then leaves nothing.
    const struct
    {
        const char* code;
        const char* state;
        // The expected result of Drawn(), checked beside the name that Lua reports.
        const char* drawn;
    } steps[] = {
        {"cursor.primary.setStandard('busy', true)", ",busy,busy,false,true", "busy"},
        {"cursor.primary.setStandard('hand')", "hand,busy,hand,true,true", "hand"},
        {"cursor.primary.setStandard('arrow', false)", "arrow,busy,arrow,true,true", "arrow"},
        {"cursor.primary.setStandard('hand', 'yes')", "hand,busy,hand,true,true", "hand"},
        {"cursor.primary.reset(true)", "hand,,hand,true,false", "hand"},
        {"cursor.primary.reset(nil)", ",,,false,false", ""},
        {"cursor.primary.setStandard('arrow', true)", ",arrow,arrow,false,true", "arrow"},
    };
    for (const auto& step : steps)
    {
        Run(step.code);
        EXPECT_EQ(Values(state), step.state) << step.code;
        EXPECT_EQ(Drawn(), step.drawn) << step.code;
        // The name alone could be right while the reference points elsewhere, so the default
        // reference is compared with the game cursor found under that name. Both sides must also
        // agree after a step that cleared the default.
        EXPECT_EQ(Primary().GetReference(CPrimaryCursorSlot::DefaultCursor),
                  Cursor(Values("cursor.primary.getName(true)")))
            << step.code;
    }
    // With nothing chosen the platform's pointer is in use.
    Run("cursor.primary.reset(true)");
    EXPECT_EQ(Drawn(), "");
    // An empty drawn name is not enough, since the slot must also have made its system cursor the
    // active one.
    EXPECT_TRUE(SystemActive());
}

// Animations are compared by ID: the library returns a number, and the expected text comes from
// the animation found directly in the object's own set.
TEST_F(CursorLibTest, GetAnimationByNameFindsTheCursorsDeclaredAnimation)
{
    CAnimation* spin = Cursor("hand")->GetAnimations().FindByName("spin");
    ASSERT_TRUE(spin);
    CGameObject* crate = Location("crate");
    ASSERT_TRUE(crate);
    // The crate's "wobble" and the hand's "spin" have different names on purpose, so a search in
    // the wrong cursor fails instead of finding a namesake.
    CAnimation* wobble = crate->GetAnimations().FindByName("wobble");
    ASSERT_TRUE(wobble);

    Run("cursor.primary.setStandard('hand', true)");
    EXPECT_EQ(Values("cursor.primary.getAnimationByName('spin', true)"), std::to_string(spin->GetId()));
    // Passing the result on to another library shows that it is an ID which `animation` accepts.
    EXPECT_EQ(Values("animation.getName(cursor.primary.getAnimationByName('spin', true))"), "spin");
    // A location object as the script cursor: the same animation object.getAnimationByName finds.
    Run("cursor.primary.setFromLocation(" + Id(crate) + ")");
    EXPECT_EQ(Values("cursor.primary.getAnimationByName('wobble'), object.getAnimationByName(" + Id(crate) +
                     ", 'wobble')"),
              std::to_string(wobble->GetId()) + "," + std::to_string(wobble->GetId()));
    // "spin" does exist on the default cursor, but without the flag only the script's cursor, the
    // crate, is searched. There is no fallback from one reference to the other.
    EXPECT_EQ(
        ErrorOf("cursor.primary.getAnimationByName('spin')"),
        "test:1: cursor.primary.CCursorPrimaryLib::getAnimationByName failed: Cursor animation not found");

    // The hand is still the primary default at this point. It can be given to the secondary slot
    // as well, and its animation keeps the same ID.
    Run("cursor.secondary.setStandard('hand')");
    EXPECT_EQ(Values("cursor.secondary.getAnimationByName('spin')"), std::to_string(spin->GetId()));
}

// A location or GUI object serves as a cursor: it follows the mouse and is shown while it does, and gets
// its own position and visibility back when the cursor is reset.
TEST_F(CursorLibTest, LocationAndGuiObjectsServeAsPrimaryCursors)
{
    CGameObject* crate = Location("crate");
    CGameObject* badge = GUI("menu/badge");
    ASSERT_TRUE(crate && badge);
    const std::string crateId = Id(crate);
    const std::string badgeId = Id(badge);
    // Away from both (30, 40) and (5, 6), the objects' own positions, so following the mouse
    // cannot be confused with staying put.
    MoveMouse(7, 9);

    Run("cursor.primary.setFromLocation(" + crateId + ")");
    EXPECT_EQ(Drawn(), "crate");
    EXPECT_EQ(crate->GetPosition(), CVector2(7.0f, 9.0f));
    // The crate is declared with visible='0', so being shown here is the work of the slot.
    EXPECT_TRUE(crate->IsVisible());
    // The crate is found among the location's objects and not the GUI's, hence its ID and then -1.
    // isStandard is false because the crate is not one of the game cursors, although it does have
    // a name.
    EXPECT_EQ(
        Values("cursor.primary.getIDFromLocation(), cursor.primary.getIDFromGUI(), "
               "cursor.primary.getName(), cursor.primary.getCurrentName(), cursor.primary.isStandard()"),
        crateId + ",-1,crate,crate,false");
    // The default reference is still the game cursor, registered nowhere.
    EXPECT_EQ(Values("cursor.primary.getIDFromLocation(true), cursor.primary.getIDFromGUI(true)"), "-1,-1");

    // Without the flag only the script's reference is cleared, so the default "arrow" is drawn
    // again.
    Run("cursor.primary.reset()");
    EXPECT_EQ(Drawn(), "arrow");
    EXPECT_EQ(crate->GetPosition(), CVector2(30.0f, 40.0f));
    EXPECT_FALSE(crate->IsVisible());
    EXPECT_EQ(Values("cursor.primary.getIDFromLocation(), cursor.primary.getName()"), "-1,");

    // The GUI object as the default cursor; the ID given in its negative form finds it too.
    Run("cursor.primary.setFromGUI(" + badgeId + " - 4294967296, true)");
    // The badge is found although the script passed its ID less 2^32. An ID of 5 would arrive as
    // -4294967291, whose low 32 bits are again 5.
    EXPECT_EQ(Drawn(), "badge");
    EXPECT_EQ(badge->GetPosition(), CVector2(7.0f, 9.0f));
    // Now the default reference holds the GUI object, so only the GUI query with the flag gives an
    // ID. The script's reference is empty and gives -1.
    EXPECT_EQ(Values("cursor.primary.getIDFromGUI(true), cursor.primary.getIDFromLocation(true), "
                     "cursor.primary.getIDFromGUI()"),
              badgeId + ",-1,-1");
    Run("cursor.primary.reset(true)");
    EXPECT_EQ(badge->GetPosition(), CVector2(5.0f, 6.0f));
    // The counterpart to the crate: the badge was visible before it served as a cursor, so a reset
    // must bring back the earlier state and not simply hide the object.
    EXPECT_TRUE(badge->IsVisible());
    EXPECT_EQ(Drawn(), "");
}

// Walks one slot through location object, GUI object and game cursor without a reset in between,
// checking at each change that the outgoing object gets its own position back.
TEST_F(CursorLibTest, TheSecondaryCursorCarriesAnObjectUntilReset)
{
    CGameObject* crate = Location("crate");
    CGameObject* badge = GUI("menu/badge");
    ASSERT_TRUE(crate && badge);
    // Four values: the name, whether it is a standard cursor, and the ID among location and GUI
    // objects, where -1 means it is not found there.
    const char* const state = "cursor.secondary.getName(), cursor.secondary.isStandard(), "
                              "cursor.secondary.getIDFromLocation(), cursor.secondary.getIDFromGUI()";
    EXPECT_EQ(Values(state), ",false,-1,-1");
    MoveMouse(12, 3);

    Run("cursor.secondary.setFromLocation(" + Id(crate) + ")");
    EXPECT_EQ(Secondary().GetObject(), crate);
    EXPECT_EQ(crate->GetPosition(), CVector2(12.0f, 3.0f));
    EXPECT_TRUE(crate->IsVisible());
    EXPECT_EQ(Values(state), "crate,false," + Id(crate) + ",-1");
    // The primary slot is not touched.
    EXPECT_EQ(Drawn(), "arrow");

    // Another object replaces it, and the crate is put back as it was.
    Run("cursor.secondary.setFromGUI(" + Id(badge) + ")");
    EXPECT_EQ(crate->GetPosition(), CVector2(30.0f, 40.0f));
    EXPECT_FALSE(crate->IsVisible());
    EXPECT_EQ(Values(state), "badge,false,-1," + Id(badge));

    Run("cursor.secondary.setStandard('hand')");
    EXPECT_EQ(badge->GetPosition(), CVector2(5.0f, 6.0f));
    // A game cursor is standard, but belongs to neither the location nor the GUI, so both IDs are
    // -1.
    EXPECT_EQ(Values(state), "hand,true,-1,-1");
    EXPECT_EQ(Cursor("hand")->GetPosition(), CVector2(12.0f, 3.0f));

    // Hidden, the object is too; visibility stays with the slot across objects.
    const struct
    {
        const char* code;
        // Kept as text because it is compared with Lua's printed boolean; the check on the object
        // converts it back.
        const char* visible;
    } steps[] = {{"cursor.secondary.setVisible(false)", "false"},
                 {"cursor.secondary.setVisible(true)", "true"},
                 {"cursor.secondary.setVisible(nil)", "false"}};
    // The last step passes nil, which counts as false, so the loop ends with the slot hidden. The
    // check after it depends on that.
    for (const auto& step : steps)
    {
        Run(step.code);
        EXPECT_EQ(Values("cursor.secondary.isVisible()"), step.visible) << step.code;
        EXPECT_EQ(Cursor("hand")->IsVisible(), std::string(step.visible) == "true") << step.code;
    }
    // Setting a cursor does not switch visibility on again: the slot is still hidden, so the crate
    // is not shown either.
    Run("cursor.secondary.setFromLocation(" + Id(crate) + ")");
    EXPECT_FALSE(crate->IsVisible());
    // The slot is made visible first, which shows the crate. Only then does the crate being hidden
    // after the reset prove that its own state came back.
    Run("cursor.secondary.setVisible(true) cursor.secondary.reset()");
    EXPECT_FALSE(Secondary().GetObject());
    EXPECT_EQ(crate->GetPosition(), CVector2(30.0f, 40.0f));
    EXPECT_FALSE(crate->IsVisible());
    EXPECT_EQ(Values(state), ",false,-1,-1");
}

// Checks the slot's flag and the visibility of the object it draws, since the two have to change
// together.
TEST_F(CursorLibTest, PrimaryVisibilityHidesTheDrawnCursor)
{
    CGameObject* arrow = Cursor("arrow");
    EXPECT_EQ(Values("cursor.primary.isVisible()"), "true");
    Run("cursor.primary.setVisible(false)");
    EXPECT_EQ(Values("cursor.primary.isVisible()"), "false");
    EXPECT_FALSE(arrow->IsVisible());
    Run("cursor.primary.setVisible(true)");
    EXPECT_TRUE(arrow->IsVisible());
    // Lua itself treats a non-empty string as true, but the library accepts only a real boolean,
    // so 'yes' hides the cursor.
    Run("cursor.primary.setVisible('yes')");
    EXPECT_FALSE(Primary().IsVisible());
    EXPECT_FALSE(arrow->IsVisible());
}

// While locked, the pointer keeps the cursor of the object hovered when the lock was set.
TEST_F(CursorLibTest, LockKeepsTheHoveredCursor)
{
    CGameObject* door = Location("door");
    CGameObject* wall = Location("wall");
    ASSERT_TRUE(door && wall);
    // The door's cursor attribute names "hand", so hovering it replaces the default "arrow" once
    // the manager has updated.
    Man().SetHovered(door);
    Man().Update();
    EXPECT_EQ(Values("cursor.primary.getCurrentName(), cursor.primary.isLocked()"), "hand,false");

    Run("cursor.primary.lock()");
    EXPECT_EQ(Values("cursor.primary.isLocked()"), "true");
    // The wall has no cursor of its own. Were the lock not in force, this update would no longer
    // have a reason to show "hand".
    Man().SetHovered(wall);
    Man().Update();
    EXPECT_EQ(Values("cursor.primary.getCurrentName()"), "hand");
    Man().SetHovered(nullptr);
    Man().Update();
    EXPECT_EQ(Values("cursor.primary.getCurrentName()"), "hand");

    Run("cursor.primary.unlock()");
    EXPECT_EQ(Values("cursor.primary.isLocked()"), "false");
    // After unlocking, the manager is updated before the check. The last hovered object was null,
    // so the pointer returns to the default "arrow" and not to the door's cursor.
    Man().Update();
    EXPECT_EQ(Values("cursor.primary.getCurrentName()"), "arrow");
    Man().SetHovered(nullptr);
}

// The switch is the primary slot's, the same through `cursor` and `system`.
TEST_F(CursorLibTest, UseSystemCursorRoundTripsThroughCursorAndSystem)
{
    const char* const both = "cursor.isUseSystemCursor(), system.isUseSystemCursor()";
    EXPECT_EQ(Values(both), "false,false");
    EXPECT_FALSE(mLog->shown);

    // Each step reverses the previous setting, so a setter that did nothing would be noticed. The
    // switch is written through both libraries, and the last step shows that a string counts as
    // false.
    const struct
    {
        const char* code;
        bool use;
    } steps[] = {
        {"cursor.setUseSystemCursor(true)", true},
        {"system.setUseSystemCursor(false)", false},
        {"system.setUseSystemCursor(true)", true},
        {"cursor.setUseSystemCursor('yes')", false},
    };
    for (const auto& step : steps)
    {
        Run(step.code);
        const std::string use = step.use ? "true" : "false";
        EXPECT_EQ(Values(both), use + "," + use) << step.code;
        EXPECT_EQ(Primary().IsUseSystemCursor(), step.use) << step.code;
        // The platform pointer shows exactly when it replaces the drawn arrow.
        EXPECT_EQ(SystemActive(), step.use) << step.code;
        EXPECT_EQ(mLog->shown, step.use) << step.code;
        // The arrow stays the chosen cursor while the system pointer is in use; it is merely
        // hidden, and becomes visible again when the switch goes off.
        EXPECT_EQ(Cursor("arrow")->IsVisible(), !step.use) << step.code;
    }
}

TEST_F(CursorLibTest, GetPositionIsTheMouseInThePicture)
{
    // Without an input instance the position is reported as 0,0 instead of raising an error.
    CInput::SetInstance(nullptr);
    EXPECT_EQ(Values("cursor.getPosition()"), "0,0");
    CInput::SetInstance(&mInput);
    MoveMouse(300, 200);
    // No renderer: the window's own coordinates.
    EXPECT_EQ(Values("cursor.getPosition()"), "300,200");

    // A wide screen letter-boxes the picture: it starts 240 pixels in.
    CFakeRenderer renderer(1920, 1080, {{1920, 1080}});
    ASSERT_TRUE(renderer.Initialised());
    ASSERT_EQ(renderer->GetViewport().x, 240);
    ASSERT_EQ(renderer->GetViewport().y, 0);
    // The viewport's origin is subtracted from the window position: 300 - 240 = 60, and 200 - 0 =
    // 200.
    EXPECT_EQ(Values("cursor.getPosition()"), "60,200");
    MoveMouse(100, 7);
    // A mouse on the bar left of the picture gives a negative value, 100 - 240 = -140. The
    // position is not clamped to the picture.
    EXPECT_EQ(Values("cursor.getPosition()"), "-140,7");
}

// Covers the two system cursor functions in both `cursor` and `system`, and the 15 primary and 11
// secondary functions. A new function that needs the cursor manager should get a row here.
TEST_F(CursorLibTest, WithoutAGuiManagerTheCursorFunctionsFailCleanly)
{
    // Only the global instance is withdrawn. The kit keeps its manager, so the fixture's own
    // accessors continue to work.
    CGUIMan::SetInstance(nullptr);
    const struct
    {
        // The calls use a valid number of arguments, so the argument check cannot hide the failure
        // being tested.
        const char* code;
        const char* operation;
    } cases[] = {
        {"cursor.isUseSystemCursor()", "cursor.CCursorLib::isUseSystemCursor"},
        {"cursor.setUseSystemCursor(true)", "cursor.CCursorLib::setUseSystemCursor"},
        {"system.isUseSystemCursor()", "system.CSystemLib::isUseSystemCursor"},
        {"system.setUseSystemCursor(true)", "system.CSystemLib::setUseSystemCursor"},
        {"cursor.primary.isStandard()", "cursor.primary.CCursorPrimaryLib::isStandard"},
        {"cursor.primary.setStandard('arrow', true)", "cursor.primary.CCursorPrimaryLib::setStandard"},
        {"cursor.primary.setFromLocation(1)", "cursor.primary.CCursorPrimaryLib::setFromLocation"},
        {"cursor.primary.setFromGUI(1)", "cursor.primary.CCursorPrimaryLib::setFromGUI"},
        {"cursor.primary.reset()", "cursor.primary.CCursorPrimaryLib::reset"},
        {"cursor.primary.isVisible()", "cursor.primary.CCursorPrimaryLib::isVisible"},
        {"cursor.primary.setVisible(true)", "cursor.primary.CCursorPrimaryLib::setVisible"},
        {"cursor.primary.getIDFromLocation()", "cursor.primary.CCursorPrimaryLib::getIDFromLocation"},
        {"cursor.primary.getIDFromGUI(true)", "cursor.primary.CCursorPrimaryLib::getIDFromGUI"},
        {"cursor.primary.getName()", "cursor.primary.CCursorPrimaryLib::getName"},
        {"cursor.primary.getCurrentName()", "cursor.primary.CCursorPrimaryLib::getCurrentName"},
        {"cursor.primary.getAnimationByName('spin')", "cursor.primary.CCursorPrimaryLib::getAnimationByName"},
        {"cursor.primary.isLocked()", "cursor.primary.CCursorPrimaryLib::isLocked"},
        {"cursor.primary.lock()", "cursor.primary.CCursorPrimaryLib::lock"},
        {"cursor.primary.unlock()", "cursor.primary.CCursorPrimaryLib::unlock"},
        {"cursor.secondary.isStandard()", "cursor.secondary.CCursorSecondaryLib::isStandard"},
        {"cursor.secondary.setStandard('arrow')", "cursor.secondary.CCursorSecondaryLib::setStandard"},
        {"cursor.secondary.setFromLocation(1)", "cursor.secondary.CCursorSecondaryLib::setFromLocation"},
        {"cursor.secondary.setFromGUI(1)", "cursor.secondary.CCursorSecondaryLib::setFromGUI"},
        {"cursor.secondary.reset()", "cursor.secondary.CCursorSecondaryLib::reset"},
        {"cursor.secondary.isVisible()", "cursor.secondary.CCursorSecondaryLib::isVisible"},
        {"cursor.secondary.setVisible(true)", "cursor.secondary.CCursorSecondaryLib::setVisible"},
        {"cursor.secondary.getIDFromLocation()", "cursor.secondary.CCursorSecondaryLib::getIDFromLocation"},
        {"cursor.secondary.getIDFromGUI()", "cursor.secondary.CCursorSecondaryLib::getIDFromGUI"},
        {"cursor.secondary.getName()", "cursor.secondary.CCursorSecondaryLib::getName"},
        {"cursor.secondary.getAnimationByName('spin')",
         "cursor.secondary.CCursorSecondaryLib::getAnimationByName"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code),
                  std::string("test:1: ") + c.operation + " failed: cursors are not available")
            << c.code;
    // The position needs no cursor manager.
    MoveMouse(4, 5);
    EXPECT_EQ(Values("cursor.getPosition()"), "4,5");
    // Put back so that TearDown finds the kit as SetUp left it.
    CGUIMan::SetInstance(&mKit.GUI());
    // The failed setStandard, reset and setVisible calls had no effect on the real slot.
    EXPECT_EQ(Drawn(), "arrow");
}

} // namespace
} // namespace Engine::Test
