// The `utility` library through a real Lua state: its results and defaults, the command queues on a
// clock the test moves, the engine's random generator, localised texts, the credits and links.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Random.h"
#include "script/FlowScriptKit.h"

namespace Engine::Test
{
namespace
{

using UtilityLibTest = CFlowScriptTest;

// A list of Lua expressions and the text their values give, joined by commas when there are
// several.
struct CValueCase
{
    const char* code;
    const char* expected;
};

TEST_F(UtilityLibTest, FunctionsGiveTheirResultsAndDefaults)
{
    // Rounding acts like floor(x + 0.5) on the scaled number: 1.26 to 1.9 digits uses one digit,
    // so 12.6 becomes 13 and gives 1.3. A digit count that is negative, NaN or not a number means
    // none, and a huge one is harmless. Arguments that are not numbers count as 0, so the last
    // intersectsLines row has a segment from 0,0 to 0,0. The brackets make an empty string
    // visible, and select('#') tells no result at all from a nil.
    const CValueCase cases[] = {
        // Halves go up, below zero too.
        {"utility.round(2.5)", "3"},
        {"utility.round(-2.5)", "-2"},
        {"utility.round(-2.4)", "-2"},
        {"utility.round(-2.6)", "-3"},
        {"utility.round(2.4999)", "2"},
        {"utility.round(1.2345, 2)", "1.23"},
        {"utility.round(-1.2351, 3)", "-1.235"},
        {"utility.round(0.123456789, 20)", "0.12345679"},
        {"utility.round(0.123456789, 1e12)", "0.12345679"},
        {"utility.round(1.26, 1.9)", "1.3"},
        {"utility.round(1.26, 0)", "1"},
        {"utility.round(1.26, -1)", "1"},
        {"utility.round(1.26, 'two')", "1"},
        {"utility.round(1.26, 0/0)", "1"},
        {"utility.round('2.5')", "3"},
        {"utility.round('x')", "0"},
        {"utility.round(nil, 2)", "0"},
        {"utility.randIntRange(5, 5)", "5"},
        {"utility.randIntRange('five', nil)", "0"},
        {"math.abs(utility.degToRad(180) - math.pi) < 1e-6", "true"},
        {"math.abs(utility.radToDeg(math.pi / 2) - 90) < 1e-4", "true"},
        {"utility.degToRad('half'), utility.radToDeg(nil)", "0,0"},
        {"utility.intersectsLines(0, 0, 10, 10, 0, 10, 10, 0)", "true"},
        {"utility.intersectsLines(0, 0, 10, 0, 5, -5, 5, 5)", "true"},
        // Parallel, touching at an end, crossing the line beyond the segment, or a segment of no length.
        {"utility.intersectsLines(0, 0, 10, 0, 0, 1, 10, 1)", "false"},
        {"utility.intersectsLines(0, 0, 10, 0, 10, 0, 20, 5)", "false"},
        {"utility.intersectsLines(0, 0, 10, 0, 5, 1, 5, 5)", "false"},
        {"utility.intersectsLines(nil, 'a', {}, nil, 0, 10, 10, 0)", "false"},
        {"utility.trimString('  a b \\t\\r\\n')", "a b"},
        {"utility.trimString(12)", "12"},
        {"'[' .. utility.trimString({}) .. ']'", "[]"},
        {"utility.getStringByID('greeting')", "Hello \xd0\xb6"},
        {"'[' .. utility.getStringByID('nope') .. utility.getStringByID(nil) .. ']'", "[]"},
        {"select('#', utility.getChilds(1))", "0"},
        {"select('#', utility.getParent('x'))", "0"},
        {"select('#', utility.findObject(1, 'name'))", "0"},
    };
    for (const CValueCase& c : cases)
        EXPECT_EQ(Values(c.code), c.expected) << c.code;
}

TEST_F(UtilityLibTest, ClocksAreTheTimeManagers)
{
    EXPECT_EQ(Values("utility.getTime(), utility.getIdleTime()"), "0,0");
    Advance(1.5);
    EXPECT_EQ(Values("utility.getTime(), utility.getIdleTime()"), "1.5,1.5");
    // Only the idle clock restarts here; the game clock keeps its 1.5.
    Time().ResetIdleTime();
    // Paused before the next advance, so the 0.25 seconds reach the idle clock alone.
    Time().SetActualPaused(true);
    Advance(0.25);
    // The game clock stands still while paused; the idle clock counts from the last input.
    EXPECT_EQ(Values("utility.getTime(), utility.getIdleTime()"), "1.5,0.25");
}

TEST_F(UtilityLibTest, RandomNumbersComeFromTheEnginesGeneratorAndRepeat)
{
    // Each draw of the script is the generator's next value: a run with the same seed repeats.
    CRandom::Shared().Seed(42);
    // 900 draws in a fixed order: r, then n, then m. The check below reads the reference in the
    // same order, so a draw added, dropped or moved here shifts all the values after it.
    Run("r = {} for i = 1, 300 do r[i] = utility.rand() end "
        "n = {} for i = 1, 300 do n[i] = utility.randIntRange(0, 100000) end "
        "m = {} for i = 1, 300 do m[i] = utility.randIntRange(-2147483648, 2147483647) end");
    // A separate generator with the same seed, so reading it takes nothing from the shared one.
    CRandom reference(42);
    lua_State* L = State();
    for (const char* table : {"r", "n", "m"})
    {
        lua_getglobal(L, table);
        for (int i = 1; i <= 300; ++i)
        {
            // The table is on top of the stack when this runs, hence index -1. The value is then
            // pushed above it and popped after reading, so the table is on top again for the next
            // turn.
            lua_rawgeti(L, -1, i);
            const double value = lua_tonumber(L, -1);
            lua_pop(L, 1);
            // Exactly one draw for each value, whichever table it is in; this keeps the two
            // generators in step.
            const int32_t next = reference.Next();
            if (table[0] == 'r')
            {
                // The division is done in float and only then widened. Dividing in double would
                // give slightly different numbers and fail this exact comparison. 1.0 itself is
                // allowed.
                EXPECT_EQ(value, static_cast<double>(static_cast<float>(next) / 32767.0f)) << i;
                EXPECT_TRUE(value >= 0.0 && value <= 1.0) << value;
            }
            else if (table[0] == 'n')
            {
                // At most 32767 values apart: 0..32766.
                EXPECT_EQ(value, next % 32767) << i;
            }
            else
            {
                // The same rule with a minimum of -2147483648: although the range asked for spans
                // all 32-bit integers, results stop at -2147483648 + 32766 = -2147450882. The sum
                // is made in double so that the test itself cannot overflow.
                EXPECT_EQ(value, -2147483648.0 + next % 32767) << i;
            }
        }
        // Drops the table, leaving the stack as it was before this turn.
        lua_pop(L, 1);
    }
    // Every value of a small range comes up, and nothing outside it.
    EXPECT_EQ(Values("(function() local seen, count = {}, 0 for i = 1, 2000 do "
                     "local v = utility.randIntRange(-3, 3) assert(v >= -3 and v <= 3, v) "
                     "if not seen[v] then seen[v] = true count = count + 1 end end return count end)()"),
              "7");
}

TEST_F(UtilityLibTest, CommandsGoThroughTheLuaManagersQueues)
{
    // Each row queues its commands, then moves the clock and updates twice. The command due at 0.5
    // is silent at 0.4 and runs at 0.4 + 0.2 = 0.6. Deleting a scheduled command takes away one
    // matching entry, so of two equal ones a single "x" is left. Clearing the scheduled commands
    // outside an update also lets the first one run, and the second never comes, even a second
    // later.
    const struct
    {
        const char* code;
        double firstAdvance;
        const char* firstTrace;
        double secondAdvance;
        const char* secondTrace;
    } cases[] = {
        {"utility.appendCommand(\"note('a')\") utility.appendCommand(\"note('b')\")", 0, "a b", 0, ""},
        {"utility.appendCommand(\"note('a')\") utility.appendCommand(\"note('b')\") "
         "utility.deleteCommand(\"note('a')\")",
         0, "b", 0, ""},
        // Cleared outside an update: the first command still runs, then the queue is dropped.
        {"utility.appendCommand(\"note('a')\") utility.appendCommand(\"note('b')\") utility.clearCommands()",
         0, "a", 0, ""},
        {"utility.scheduleCommand(0.5, \"note('late')\")", 0.4, "", 0.2, "late"},
        // A delay that is not a number, or below zero, is none: due at the next later update.
        {"utility.scheduleCommand('soon', \"note('n')\") utility.scheduleCommand(-3, \"note('m')\")", 0.001,
         "n m", 0, ""},
        {"utility.scheduleCommand(0.1, \"note('x')\") utility.scheduleCommand(0.2, \"note('x')\") "
         "utility.deleteScheduledCommand(\"note('x')\")",
         0.3, "x", 0, ""},
        {"utility.scheduleCommand(0.1, \"note('x')\") utility.scheduleCommand(0.2, \"note('y')\") "
         "utility.clearScheduledCommands()",
         0.3, "x", 1, ""},
    };
    for (const auto& c : cases)
    {
        Run(c.code);
        Advance(c.firstAdvance);
        // The update follows the advance, since a scheduled command is compared with the clock as
        // it stands then. Rows with an advance of 0 show that appended commands need no time to
        // pass.
        mKit.Lua().Update();
        EXPECT_EQ(mKit.Trace(), c.firstTrace) << c.code;
        Advance(c.secondAdvance);
        mKit.Lua().Update();
        // Reading the trace also empties it, so this holds only what the second update ran;
        // otherwise "a b" would appear again.
        EXPECT_EQ(mKit.Trace(), c.secondTrace) << c.code;
        // A command left over would run in a later row and spoil its trace.
        EXPECT_TRUE(mKit.Lua().GetScheduledCommands().empty()) << c.code;
    }

    // Keep is true unless it is the boolean false.
    Run("utility.scheduleCommand(2, 'a') utility.scheduleCommand(2, 'b', false) "
        "utility.scheduleCommand(2, 'c', 'no') utility.scheduleCommand(2, 'd', true)");
    // Writes each entry as its code with + for keep and - for not, in queue order. The string 'no'
    // counts as keep. No update follows, so these commands are looked at and not run.
    std::string kept;
    for (const CLuaMan::CScheduledCommand& entry : mKit.Lua().GetScheduledCommands())
    {
        kept += entry.code + (entry.keep ? "+" : "-");
        // The due time is the game time at the call plus the delay. The rows above have already
        // moved the clock, so it is not simply 2, and it is held as a float, hence the tolerant
        // comparison.
        EXPECT_FLOAT_EQ(entry.time, static_cast<float>(Time().GetGameTime() + 2.0));
    }
    EXPECT_EQ(kept, "a+b-c+d+");
}

TEST_F(UtilityLibTest, CreditsFillAGUIControl)
{
    CGameObject* inner = GUI("menu/panel/inner");
    ASSERT_TRUE(inner);
    // The id is taken before the fill, because the control is expected to be gone afterwards and
    // its pointer must not be used then.
    const std::string innerId = Id(inner);
    Run(With("utility.fillGUIControlByCredits(@menu/panel)"));
    // The old child's id is no longer valid, so the panel holds only the two controls made from
    // the credits; the second one's text is read to show the order.
    EXPECT_EQ(Values(With("gui.isIDValid(" + innerId +
                          "), #gui.getChilds(@menu/panel), "
                          "gui.getName(gui.getChilds(@menu/panel)[1]), "
                          "textControl.getText(gui.getChilds(@menu/panel)[2])")),
              "false,2,label_0,Everyone else");
    mKit.EndFrame();
}

TEST_F(UtilityLibTest, OnlyWebAndMailLinksAreOpened)
{
    // opened is null where no link may reach the platform, and refused tells whether a message is
    // due. An empty file is neither opened nor reported, while one with only blanks is refused.
    const struct
    {
        const char* name;
        // A std::string and not a char pointer, for the row with a zero byte: the length 23 covers
        // the 21 characters before it, the byte itself and the "b" after it. A plain pointer would
        // end at the zero byte and look like a good link.
        std::string content;
        const char* opened;
        bool refused;
    } cases[] = {
        {"site.txt", "https://example.org/quillmere\n", "https://example.org/quillmere", false},
        {"plain.txt", "  HTTP://Example.org/a?b=c  ", "HTTP://Example.org/a?b=c", false},
        {"links/mail.txt", "mailto:someone@example.org", "mailto:someone@example.org", false},
        {"empty.txt", "", nullptr, false},
        {"blank.txt", " \n", nullptr, true},
        {"file.txt", "file:///etc/passwd", nullptr, true},
        {"program.txt", "/usr/bin/xterm", nullptr, true},
        {"option.txt", "--help", nullptr, true},
        {"script.txt", "javascript:alert(1)", nullptr, true},
        {"two.txt", "https://example.org/a\nrm -rf /", nullptr, true},
        {"space.txt", "https://example.org/a b", nullptr, true},
        {"nul.txt", std::string("https://example.org/a\0b", 23), nullptr, true},
    };
    for (const auto& c : cases)
    {
        // Each file is written in the application's folder, where openLink looks its name up.
        mFolders.Write("app/" + std::string(c.name), c.content);
        // Forgets the link of the row before, so the check sees only what this row opened.
        mPlatform->links.clear();
        // The number of messages before the call; rows that are not refused must leave it
        // unchanged.
        const size_t panics = mKit.Panics().Messages().size();
        Run("utility.openLink('" + std::string(c.name) + "')");
        if (c.opened)
            EXPECT_EQ(mPlatform->links, std::vector<std::u16string>{ToWide(c.opened)}) << c.name;
        else
            EXPECT_TRUE(mPlatform->links.empty()) << c.name;
        const std::string refusal =
            "Refused link in \"" + std::string(c.name) + "\": only http, https and mailto links are opened";
        // The message names the file, and each row has its own, so a refusal from an earlier row
        // cannot be mistaken for this one.
        EXPECT_EQ(mKit.Panics().Has(refusal), c.refused) << c.name;
        if (c.refused)
            mExpectedPanics.push_back(refusal);
        else
            EXPECT_EQ(mKit.Panics().Messages().size(), panics) << c.name;
    }
    // A file that is not there, or a name outside the application's folder, opens nothing.
    const std::string outside = "Name leaves the source folder: ../outside.txt";
    mExpectedPanics.push_back(outside);
    // Three calls in one run: none may raise a script error, or those after it would not be
    // reached. Only the name that leaves the folder is expected to leave a message.
    Run("utility.openLink('missing.txt') utility.openLink('../outside.txt') utility.openLink(nil)");
    // The last row above cleared the list and opened nothing, so a link found here could only come
    // from these three calls.
    EXPECT_TRUE(mPlatform->links.empty());
    EXPECT_TRUE(mKit.Panics().Has(outside));
}

TEST_F(UtilityLibTest, MissingTargetsAndBadRangesRaiseTheReason)
{
    // 6 and 5 are the closest wrong pair, while the equal pair 5, 5 is accepted in the first test.
    // With 1 and -2147483648 the difference does not fit 32 bits, so the bounds have to be
    // compared directly: a wrapped subtraction would come out positive and look like a good range.
    const struct
    {
        std::string code;
        std::string error;
    } cases[] = {
        {"utility.randIntRange(6, 5)", "utility.CUtilityLib::randIntRange failed: Min>Max"},
        {"utility.randIntRange(1, -2147483648)", "utility.CUtilityLib::randIntRange failed: Min>Max"},
        {"utility.fillGUIControlByCredits(999)",
         "utility.CUtilityLib::fillGUIControlByCredits failed: GUI control not found"},
        {"utility.fillGUIControlByCredits(nil)",
         "utility.CUtilityLib::fillGUIControlByCredits failed: GUI control not found"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(With(c.code)), "test:1: " + c.error) << c.code;
}

TEST_F(UtilityLibTest, ArgumentCountsAreChecked)
{
    // Each of the library's functions appears at least once. round and scheduleCommand have two
    // rows because their last argument is optional, so both too few and too many are tried.
    // intersectsLines gets seven numbers, one short of its two segments.
    const std::string cases[] = {
        "utility.getTime(1)",
        "utility.getIdleTime(1)",
        "utility.degToRad()",
        "utility.radToDeg(1, 2)",
        "utility.rand(1)",
        "utility.randIntRange(1)",
        "utility.round()",
        "utility.round(1, 2, 3)",
        "utility.intersectsLines(1, 2, 3, 4, 5, 6, 7)",
        "utility.appendCommand()",
        "utility.deleteCommand('a', 'b')",
        "utility.scheduleCommand(1)",
        "utility.scheduleCommand(1, 'a', true, 4)",
        "utility.deleteScheduledCommand()",
        "utility.clearCommands(1)",
        "utility.clearScheduledCommands(1)",
        "utility.getStringByID()",
        "utility.fillGUIControlByCredits()",
        "utility.openLink()",
        "utility.trimString('a', 'b')",
        "utility.getChilds()",
        "utility.getParent(1, 2)",
        "utility.findObject(1)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    // The number of entries in the library's table, which matches the functions named in the rows
    // above; a new function needs a row there and a new number here.
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(utility) do n = n + 1 end return n end)()"),
              "21");
}

} // namespace
} // namespace Engine::Test
