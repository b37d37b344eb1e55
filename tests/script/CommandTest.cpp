// The command queue and the scheduled commands, run by the per-frame update.
#include "LuaManFixture.h"

#include <cmath>

namespace Engine::Test
{
namespace
{

// Tests hand Lua text to the manager, call Update() as one frame and read back the global trace,
// whose letters show what ran and in which order. Queued commands run in the next Update(), while
// scheduled ones wait until Advance() has moved game time past their due time.
class CCommandTest : public CLuaManTest
{
protected:
    void SetUp() override
    {
        CLuaManTest::SetUp();
        InstallQueueFunctions(State());
        // Mark() concatenates onto trace, which would raise a Lua error on nil, so it has to start
        // as a string.
        Run("trace = ''");
    }

    // A command that adds its mark to the trace.
    static std::string Mark(const std::string& iMark) { return "trace = trace .. '" + iMark + "'"; }
};

// "c" is appended while "a" runs, so it lands behind the waiting "b" and the pass continues until
// the queue is empty. The second update shows that nothing runs twice.
TEST_F(CCommandTest, CommandAppendedByACommandRunsInTheSamePass)
{
    mLua->AppendCommand(Mark("a") + "; utility.appendCommand(\"" + Mark("c") + "\")");
    mLua->AppendCommand(Mark("b"));
    mLua->Update();
    EXPECT_EQ(Global("trace"), "abc");
    EXPECT_TRUE(mLua->GetCommands().empty());
    mLua->Update();
    EXPECT_EQ(Global("trace"), "abc");
}

// Deletion matches by text: both queued copies of "x" are skipped, but one appended after that
// pass runs normally.
TEST_F(CCommandTest, DeletedCommandSkipsEveryCopyForOnePass)
{
    mLua->AppendCommand(Mark("x"));
    mLua->AppendCommand(Mark("y"));
    mLua->AppendCommand(Mark("x"));
    mLua->DeleteCommand(Mark("x"));
    mLua->Update();
    EXPECT_EQ(Global("trace"), "y");
    mLua->AppendCommand(Mark("x"));
    mLua->Update();
    EXPECT_EQ(Global("trace"), "yx");
}

TEST_F(CCommandTest, ClearingCommands)
{
    // From a command: the running one finishes, the rest of the queue is dropped.
    mLua->AppendCommand(Mark("a") + "; utility.clearCommands(); " + Mark("A"));
    mLua->AppendCommand(Mark("b"));
    mLua->Update();
    EXPECT_EQ(Global("trace"), "aA");
    EXPECT_TRUE(mLua->GetCommands().empty());

    // From outside the update: the first queued command still runs.
    mLua->AppendCommand(Mark("c"));
    mLua->AppendCommand(Mark("d"));
    // Here "d" is dropped and "c" survives; "e", appended after the next pass, is unaffected.
    mLua->ClearCommands();
    mLua->Update();
    mLua->AppendCommand(Mark("e"));
    mLua->Update();
    EXPECT_EQ(Global("trace"), "aAce");
}

// At 0.6 only the 0.5 entry is due. At 1.2 the others follow in the order they were added,
// although "0" was scheduled after "1" and "2".
TEST_F(CCommandTest, EqualTimesRunInSchedulingOrder)
{
    mLua->ScheduleCommand(Mark("1"), 1.0f, true);
    mLua->ScheduleCommand(Mark("2"), 1.0f, true);
    mLua->ScheduleCommand(Mark("0"), 0.5f, true);
    mLua->ScheduleCommand(Mark("3"), 1.0f, false);
    ASSERT_EQ(mLua->GetScheduledCommands().size(), 4u);
    EXPECT_EQ(mLua->GetScheduledCommands().front().code, Mark("0"));

    Advance(0.6);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "0");
    Advance(0.6);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "0123");
    EXPECT_TRUE(mLua->GetScheduledCommands().empty());
}

// A zero delay at time 2.0 gives a due time of 2.0, which is not earlier than now, so the entry
// waits until the clock moves.
TEST_F(CCommandTest, DueMeansStrictlyEarlierThanNow)
{
    Advance(2.0);
    mLua->ScheduleCommand(Mark("z"), 0.0f, true);
    EXPECT_EQ(mLua->GetScheduledCommands().front().time, 2.0f);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "");
    Advance(0.001);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "z");
}

// A command that re-schedules itself "in the past" runs once per update instead of hanging the frame.
TEST_F(CCommandTest, NegativeOrNaNDelayCountsAsNone)
{
    // The command reads its own source from the global selfText, which avoids quoting the text
    // inside itself.
    const std::string self = "count = (count or 0) + 1; utility.scheduleCommand(-5, selfText)";
    lua_pushstring(State(), self.c_str());
    lua_setglobal(State(), "selfText");
    Advance(3.0);
    mLua->ScheduleCommand(self, -5.0f, true);
    // The delay of -5 counts as 0, so the due time is 3.0 and not -2.0.
    EXPECT_EQ(mLua->GetScheduledCommands().front().time, 3.0f);
    mLua->Update();
    EXPECT_EQ(Global("count"), "<nil>");
    for (int frame = 1; frame <= 3; ++frame)
    {
        Advance(0.016);
        mLua->Update();
        EXPECT_EQ(Global("count"), std::to_string(frame));
        // Each run leaves one successor due at the current time, which the strict comparison holds
        // back until a later frame.
        ASSERT_EQ(mLua->GetScheduledCommands().size(), 1u);
    }

    // NaN compares false with everything, so as a due time it could be neither ordered nor
    // reached.
    mLua->ScheduleCommand(Mark("n"), std::nanf(""), true);
    EXPECT_EQ(mLua->GetScheduledCommands().back().time, static_cast<float>(mTime->GetGameTime()));
}

// The deletion is used up by the entry due at 1.0, so at 2.2 the second "a" runs. In the plain
// queue every copy would be skipped.
TEST_F(CCommandTest, DeletingAScheduledTextSkipsOnlyItsNextDueEntry)
{
    mLua->ScheduleCommand(Mark("a"), 1.0f, true);
    mLua->ScheduleCommand(Mark("b"), 1.5f, true);
    mLua->ScheduleCommand(Mark("a"), 2.0f, true);
    mLua->DeleteScheduledCommand(Mark("a"));
    Advance(1.7);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "b");
    Advance(0.5);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "ba");
}

// The deletion comes from the running entry itself and must not linger: otherwise the copy due at
// 2.0 would be skipped and the trace would end as "x".
TEST_F(CCommandTest, CommandDeletingItsOwnTextLeavesNoMark)
{
    const std::string self = "trace = trace .. 'x'; utility.deleteScheduledCommand(selfText)";
    lua_pushstring(State(), self.c_str());
    lua_setglobal(State(), "selfText");
    mLua->ScheduleCommand(self, 1.0f, true);
    mLua->ScheduleCommand(self, 2.0f, true);
    Advance(1.5);
    mLua->Update();
    Advance(1.0);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "xx");
}

// Both "a" and "b" are due at 1.5, yet the clear made by "a" stops "b" within the same pass.
TEST_F(CCommandTest, ClearingScheduledCommandsFromACommand)
{
    mLua->ScheduleCommand(Mark("a") + "; utility.clearScheduledCommands()", 1.0f, true);
    mLua->ScheduleCommand(Mark("b"), 1.0f, true);
    mLua->ScheduleCommand(Mark("c"), 9.0f, true);
    Advance(1.5);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "a");
    EXPECT_TRUE(mLua->GetScheduledCommands().empty());

    // Scheduling works again afterwards.
    mLua->ScheduleCommand(Mark("d"), 0.0f, true);
    Advance(0.1);
    mLua->Update();
    EXPECT_EQ(Global("trace"), "ad");
}

TEST_F(CCommandTest, FailingCommandIsReportedAndTheRestRun)
{
    mLua->AppendCommand("error('first', 0)");
    mLua->AppendCommand(Mark("b"));
    mLua->ScheduleCommand("error('second', 0)", 0.0f, true);
    mLua->ScheduleCommand(Mark("c"), 0.0f, true);
    // Zero-delay entries become due only once time has moved.
    Advance(0.1);
    mLua->Update();
    // The queued "b" comes before the scheduled "c", and neither is lost to the error ahead of it.
    EXPECT_EQ(Global("trace"), "bc");
    EXPECT_TRUE(mPanics.Has("first"));
    EXPECT_TRUE(mPanics.Has("second"));
    // An error message left on the Lua stack would show up here.
    EXPECT_EQ(lua_gettop(State()), 0);
}

} // namespace
} // namespace Engine::Test
