// The `game` library through a real Lua state: the application's hook texts, the pause, the frame delay,
// the debugging print of the objects under the cursor, and the argument counts of all 29 functions.
#include <gtest/gtest.h>

#include <string>

#include "app/TimeMan.h"
#include "script/FlowScriptKit.h"

namespace Engine::Test
{
namespace
{

using GameLibTest = CFlowScriptTest;

// Drives the library with short Lua chunks and compares the results as text. Run executes
// statements, Values joins the results of a list of expressions with commas, and ErrorOf gives the
// message of a chunk that has to fail. Where a value also lives in the application, the test reads
// it there too, so a setter and getter that merely agree with each other are not enough.
TEST_F(GameLibTest, HookTextsAreTheApplicationsHooks)
{
    const char* const hooks[][2] = {
        {"OnUpdate", "on_update"},        {"OnExit", "on_exit"},
        {"OnPaused", "on_paused"},        {"OnActivated", "on_activated"},
        {"OnSaveState", "on_save_state"}, {"OnLoadState", "on_load_state"},
        {"OnShiftM", "on_shift_m"},       {"OnShiftH", "on_shift_h"},
    };
    for (const auto& hook : hooks)
    {
        const std::string name = hook[0];
        // For OnUpdate the chunk is game.setOnUpdate('note("OnUpdate")'). The outer quotes are
        // single so that the double quotes of the hook text need no escaping.
        Run("game.set" + name + "('note(\"" + name + "\")')");
        EXPECT_EQ(mApplication->GetHook(hook[1])->GetValue(), "note(\"" + name + "\")") << name;
        EXPECT_EQ(Values("game.get" + name + "()"), "note(\"" + name + "\")") << name;
        Run("game.set" + name + "(nil)");
        EXPECT_EQ(Values("game.get" + name + "()"), "") << name;
    }
}

TEST_F(GameLibTest, PauseAndFrameDelay)
{
    Run("game.setPaused(true)");
    EXPECT_EQ(Values("game.isPaused(), game.isActualPaused(), game.isActive()"), "true,true,true");
    Run("game.setPaused(false)");
    EXPECT_EQ(Values("game.isPaused()"), "false");
    // The rows run in order on one state. The 40 comes first, so the 0 after 'x' shows that a bad
    // value overwrites the delay instead of leaving it. 2^40 gives 0 as well, and 7.9 loses its
    // fraction.
    const struct
    {
        const char* code;
        const char* delay;
    } cases[] = {{"game.setFrameDelay(40)", "40"},
                 {"game.setFrameDelay('x')", "0"},
                 {"game.setFrameDelay(-5)", "0"},
                 {"game.setFrameDelay(2^40)", "0"},
                 {"game.setFrameDelay(7.9)", "7"}};
    for (const auto& c : cases)
    {
        Run(c.code);
        EXPECT_EQ(Values("game.getFrameDelay()"), c.delay) << c.code;
    }
    EXPECT_EQ(Values("game.isDeferredResourcesLoaded()"), "true");
}

TEST_F(GameLibTest, NothingUnderTheCursorPrintsOnlyTheHeaders)
{
    ::testing::internal::CaptureStdout();
    // Capture has to begin before the call, as the whole output is compared, blank lines included.
    Run("game.printObjectsUnderCursor()");
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\n[Objects under cursor (from back to front)]:\n<Location>\n\n<GUI>\n");
}

TEST_F(GameLibTest, SavesWithoutTheSavedStateManagerAreNeverThere)
{
    Run("game.saveState('a') game.loadState('a')");
    EXPECT_EQ(Values("game.isSaveExists('a'), game.deleteSave('a')"), "false,false");
    EXPECT_EQ(ErrorOf("game.getLoaderScreen('a')"),
              "test:1: game.CGameLib::getLoaderScreen failed: Save does not exists");
}

TEST_F(GameLibTest, ArgumentCountsAreChecked)
{
    const std::string cases[] = {
        "game.saveState()",      "game.loadState('a', 1)", "game.isSaveExists()",
        "game.deleteSave()",     "game.getLoaderScreen()", "game.isDeferredResourcesLoaded(1)",
        "game.isPaused(1)",      "game.setPaused()",       "game.isActualPaused(1)",
        "game.isActive(1)",      "game.getOnUpdate(1)",    "game.setOnUpdate()",
        "game.getFrameDelay(1)", "game.setFrameDelay()",   "game.printObjectsUnderCursor(1)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    // The keys are counted with pairs because the length operator does not count string keys. The
    // 15 functions above and the getters and setters of the other seven hooks make 29.
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(game) do n = n + 1 end return n end)()"), "29");
}

} // namespace
} // namespace Engine::Test
