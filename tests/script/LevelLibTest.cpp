// The `level` library through a real Lua state: loading and unloading levels, the level's name and the
// loader screen, and the checks of the transitions and the fades' argument counts.
#include <gtest/gtest.h>

#include <string>

#include "script/FlowScriptKit.h"

namespace Engine::Test
{
namespace
{

using LevelLibTest = CFlowScriptTest;

// Loads and unloads levels from Lua and checks the name, the loader screen, the current location
// and the notes left by level scripts. The tables are sequences, not independent cases: a row
// starts from the state the row before it left. Refused input is tested by that state staying as
// it was, and the level manager's own panics are announced beforehand in mExpectedPanics. With
// fills in object IDs for the % paths before the chunk reaches Lua.
TEST_F(LevelLibTest, LevelsLoadWithTheirStartLocationAndUnload)
{
    // Order matters here. The rows for 'nowhere' and nil expect "second,,yard" only because level
    // two was loaded just before them, and the last row unloads that same level.
    const struct
    {
        const char* code;
        const char* expected;
        const char* trace;
    } cases[] = {
        {"level.load('one')", "first,loading,hall", "one is loaded"},
        {"level.load('one', 'yard')", "first,loading,yard", "one is loaded yard is current"},
        // An empty or non-text start location leaves the level's own.
        {"level.load('one', '')", "first,loading,hall", "one is loaded"},
        {"level.load('one', {})", "first,loading,hall", "one is loaded"},
        {"level.load('two')", "second,,yard", "yard is current"},
        // A level that is not there changes nothing.
        {"level.load('nowhere')", "second,,yard", ""},
        {"level.load(nil)", "second,,yard", ""},
        {"level.unload()", ",,none", ""},
    };
    // The third value turns the current ID back into a name by comparing it with both packs. The
    // test against -1 is needed because getIDByName also gives -1 for a pack that is not loaded,
    // so with no current location 'hall' would match by mistake.
    const char* state = "level.getCurrentName(), level.getLoaderScreen(), "
                        "(function() local id = location.getCurrentID() "
                        "for _, name in ipairs({'hall', 'yard'}) do "
                        "if id ~= -1 and id == location.getIDByName(name) then return name end end "
                        "return 'none' end)()";
    // A missing name is no name: the level manager refuses it.
    mExpectedPanics.push_back("Refused level name \"\": a single name is expected, not a path");
    for (const auto& c : cases)
    {
        // Reading the trace also empties it, so what is compared below comes from this row alone.
        mKit.Trace();
        Run(c.code);
        EXPECT_EQ(Values(state), c.expected) << c.code;
        EXPECT_EQ(mKit.Trace(), c.trace) << c.code;
        // Unloaded packs leave at the end of a frame, so each row ends one before the next begins.
        mKit.EndFrame();
    }
    EXPECT_TRUE(mKit.Level().GetLocationPacks().empty());
    EXPECT_EQ(Values("location.getIDByName('hall'), location.getIDByName('yard')"), "-1,-1");
}

TEST_F(LevelLibTest, NameAndLoaderScreenComeBackAsTheyWereSet)
{
    // Both values are read after each row. The number 5 becomes the text "5", and nil clears the
    // name, which is why the later rows start with nothing before the comma. An unknown screen or
    // a table clears the loader screen; the last row sets a real one first so that the clearing
    // shows.
    const struct
    {
        const char* set;
        const char* expected;
    } cases[] = {
        {"level.setCurrentName('village')", "village,"},
        {"level.setCurrentName(5)", "5,"},
        {"level.setCurrentName(nil)", ","},
        {"level.setLoaderScreen('loading')", ",loading"},
        {"level.setLoaderScreen('nope')", ","},
        {"level.setLoaderScreen('loading') level.setLoaderScreen({})", ","},
    };
    for (const auto& c : cases)
    {
        Run(c.set);
        EXPECT_EQ(Values("level.getCurrentName(), level.getLoaderScreen()"), c.expected) << c.set;
    }
    Run("level.setCurrentName('village') level.setLoaderScreen('loading')");
    EXPECT_EQ(mKit.Level().GetName(), "village");
    // A fatal check, as the next line goes through the pointer.
    ASSERT_TRUE(mKit.Level().GetLoaderScreen());
    EXPECT_EQ(mKit.Level().GetLoaderScreen()->GetName(), "loading");
}

TEST_F(LevelLibTest, TransitionsNeedBothObjectsInTheLevel)
{
    const std::string refusal = "Refused level name \"../Levels/one\": a single name is expected, not a path";
    mExpectedPanics.push_back(refusal);
    // These calls have valid argument counts, so they get as far as the object lookup. The bad
    // object stands once in each position, as an unknown ID or as nil.
    const struct
    {
        std::string code;
        std::string error;
    } cases[] = {
        {"level.alphaObjectTransition(999, %hall/layer/rock, 1)",
         "level.CLevelLib::alphaObjectTransition failed: Object(s) not found"},
        {"level.alphaObjectTransition(%hall/layer/rock, nil, 1, true)",
         "level.CLevelLib::alphaObjectTransition failed: Object(s) not found"},
        {"level.moveObjectTransition(%hall/layer/rock, 999, 1, 2, 3, 4, 5, 6, 7, 8, 9)",
         "level.CLevelLib::moveObjectTransition failed: Object(s) not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(With(c.code)), "test:1: " + c.error) << c.code;
    EXPECT_FALSE(mKit.Level().GetTransition());
    // A level name that is a path is refused by the level manager; nothing else happens.
    Run("level.load('../Levels/one')");
    EXPECT_TRUE(mKit.Panics().Has(refusal));
    // The refused load did not unload the level that was there before.
    EXPECT_TRUE(LocationPack("hall"));
}

TEST_F(LevelLibTest, ArgumentCountsAreChecked)
{
    // The transitions are tried on both sides of their allowed counts: alphaObjectTransition takes
    // 3 or 4 arguments and is refused at 2 and 5, and moveObjectTransition is refused at 10 and
    // 13.
    const std::string cases[] = {
        "level.load()",
        "level.load('one', 'hall', 3)",
        "level.unload(1)",
        "level.getCurrentName(1)",
        "level.setCurrentName()",
        "level.getLoaderScreen('x')",
        "level.setLoaderScreen()",
        "level.alphaObjectTransition(%hall/layer/rock, %hall/layer/door)",
        "level.alphaObjectTransition(%hall/layer/rock, %hall/layer/door, 1, true, 5)",
        "level.moveObjectTransition(%hall/layer/rock, %hall/layer/door, 1, 2, 3, 4, 5, 6, 7, 8)",
        "level.moveObjectTransition(%hall/layer/rock, %hall/layer/door, 1, 2, 3, 4, 5, 6, 7, 8, 9, true, 1)",
        "level.fadeIn()",
        "level.fadeOut(1, 2)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(With(code)), "test:1: Invalid number of arguments") << code;
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(level) do n = n + 1 end return n end)()"), "10");
}

} // namespace
} // namespace Engine::Test
