// Running handler texts and script files: results, error reports, argument placement, the stack.
#include "LuaManFixture.h"

#include <gmock/gmock.h>

#include <vector>

#include "app/Application.h"
#include "script/QuoteLuaString.h"

namespace Engine::Test
{
namespace
{

using ::testing::ElementsAre;

// Covers Execute and both argument overloads, integer and text. An empty text counts as success,
// leaves the stack height alone and reports nothing.
TEST_F(CLuaManTest, EmptyTextSucceedsWithoutTouchingLua)
{
    const int top = lua_gettop(State());
    EXPECT_TRUE(mLua->Execute(""));
    EXPECT_TRUE(mLua->ExecuteWithArgument("", 5));
    EXPECT_TRUE(mLua->ExecuteWithArgument("", std::string("x")));
    EXPECT_EQ(lua_gettop(State()), top);
    EXPECT_TRUE(mPanics.Messages().empty());
}

TEST_F(CLuaManTest, ErrorsAreReportedWithTheChunkNamedByItsText)
{
    struct Case
    {
        std::string code;
        std::string panic;
    };
    const Case cases[] = {
        {"this is not lua", "[string \"this is not lua\"]:1: '=' expected near 'is'"},
        {"error('boom')", "[string \"error('boom')\"]:1: boom"},
        {"local a = 1\nerror('two')", "[string \"local a = 1...\"]:2: two"},
        {"error(42)", "[string \"error(42)\"]:1: 42"},
        {"error(42, 0)", "42"},
        {"error({})", "Unknown error"},
        {"error()", "Unknown error"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so ElementsAre can demand exactly one message without
        // counting those of earlier cases.
        CPanicCapture panics;
        EXPECT_FALSE(mLua->Execute(c.code)) << c.code;
        EXPECT_THAT(panics.Messages(), ElementsAre(c.panic)) << c.code;
        EXPECT_THAT(panics.Modules(), ElementsAre("LuaMan"));
    }
}

TEST_F(CLuaManTest, TextEndsAtItsFirstZeroByte)
{
    // The length is given because the constructor would otherwise stop at the zero itself: 15
    // characters, the zero, and 15 more make 31. The second assignment is thus really passed in,
    // and ignored.
    Run(std::string("seen = 'before'\0 seen = 'after'", 31));
    EXPECT_EQ(Global("seen"), "before");
}

TEST_F(CLuaManTest, BytecodeIsRefused)
{
    // string.dump only compiles the function to bytecode; it does not call it. If `hacked` is set
    // later, the bytecode must have been run.
    Run("dumped = string.dump(function() hacked = true end)");
    const std::string bytecode = Global("dumped");
    // Confirms the LuaJIT bytecode signature, so the refusals below are about real bytecode and
    // not about some damaged text.
    ASSERT_EQ(bytecode.substr(0, 3), "\x1bLJ");
    EXPECT_FALSE(mLua->Execute(bytecode));
    // Script files take a different entry point from handler texts, so the refusal is checked
    // there too.
    EXPECT_FALSE(mLua->RunScripts({{"compiled.lua", bytecode}}));
    EXPECT_EQ(Global("hacked"), "<nil>");
}

// Whatever a chunk returns or raises, the values below it are untouched and nothing is left above them.
TEST_F(CLuaManTest, StackIsLeftAsItWas)
{
    // Mixes several results, no result, errors with and without text, a syntax error and an empty
    // text, as each may leave a different number of values behind.
    const std::string codes[] = {"return 1, 2, 3", "return",    "local t = {} return t, t, t, t, t, t, t, t",
                                 "error('boom')",  "error({})", "error(7)",
                                 "not lua at all", ""};
    lua_State* L = State();
    // Two marker values go in first, so the expected height is 2 throughout; their contents are
    // checked at the end to show that nothing was overwritten.
    lua_pushstring(L, "below");
    lua_pushnumber(L, 17);
    for (const std::string& code : codes)
    {
        mLua->Execute(code);
        EXPECT_EQ(lua_gettop(L), 2) << "Execute: " << code;
        // The placeholder sits in a Lua comment: "return 1, 2, 3" becomes "return 1, 2, 3 --3".
        // The replacement takes place without changing what the code does.
        mLua->ExecuteWithArgument(code + " --{0}", 3);
        EXPECT_EQ(lua_gettop(L), 2) << "ExecuteWithArgument: " << code;
        mLua->RunScripts({{"a.lua", code}, {"b.lua", code}});
        EXPECT_EQ(lua_gettop(L), 2) << "RunScripts: " << code;
    }
    EXPECT_STREQ(lua_tostring(L, 1), "below");
    EXPECT_EQ(lua_tonumber(L, 2), 17);
    // Removes the markers, leaving the stack empty for the fixture.
    lua_settop(L, 0);
}

// A refused name is reported as a panic but does not count as a failure: RunScripts still returns
// true and goes on to main.lua.
TEST_F(CLuaManTest, ScriptsNamedByAPathAreRefusedAndTheOthersRun)
{
    Run("order = ''");
    const std::string names[] = {"../x.lua", "sub/x.lua", "sub\\x.lua", "", "/abs.lua", "..", "x\x01.lua"};
    for (const std::string& name : names)
        EXPECT_TRUE(
            mLua->RunScripts({{name, "order = order .. 'bad'"}, {"main.lua", "order = order .. 'ok'"}}))
            << name;
    // One "ok" for each of the seven names and no "bad", so not one refused script ran.
    EXPECT_EQ(Global("order"), "okokokokokokok");
    ASSERT_EQ(mPanics.Messages().size(), std::size(names));
    EXPECT_EQ(mPanics.Messages()[0],
              "Refused script name \"../x.lua\": a single name is expected, not a path");
    // The control character is written as the visible text \x01 in the message, not passed through
    // raw.
    EXPECT_EQ(mPanics.Messages()[6],
              "Refused script name \"x\\x01.lua\": a single name is expected, not a path");
    EXPECT_EQ(mPanics.Modules()[1], "LuaMan");
}

// An error does not undo what the script did before it, so 'b' is still appended, while c.lua is
// not started.
TEST_F(CLuaManTest, ScriptsRunInOrderAndStopAtTheFirstFailure)
{
    Run("order = ''");
    const std::vector<CApplication::CScript> scripts = {
        {"a.lua", "order = order .. 'a'"},
        {"empty.lua", ""},
        {"b.lua", "order = order .. 'b'; error('bad')"},
        {"c.lua", "order = order .. 'c'"},
    };
    EXPECT_FALSE(mLua->RunScripts(scripts));
    EXPECT_EQ(Global("order"), "ab");
    // Two messages in this order: first the Lua error, named by the script's text, then the name
    // of the file, which the first does not contain.
    EXPECT_THAT(mPanics.Messages(),
                ElementsAre("[string \"order = order .. 'b'; error('bad')\"]:1: bad", "Error in b.lua file"));

    EXPECT_TRUE(mLua->RunScripts({{"a.lua", "order = order .. 'a'"}, {"c.lua", "order = order .. 'c'"}}));
    // The globals outlive the failed run, so "ab" from before is extended by "a" and "c".
    EXPECT_EQ(Global("order"), "abac");
    EXPECT_TRUE(mLua->RunScripts({}));
}

TEST_F(CLuaManTest, IntegerArgumentReplacesTheFirstPlaceholderOnly)
{
    struct Case
    {
        std::string code;
        // Unsigned so the cases can be written in hex. The value is passed as a signed 32-bit
        // number, which is why 0xFFFFFFFF arrives as -1.
        uint32_t argument;
        std::string result;
    };
    // Only a complete {0} counts. In the last case '{0' lacks its closing brace and is skipped, so
    // the 5 goes into the next one and the pieces join to "{05}".
    const Case cases[] = {
        {"r = '' .. {0}", 42, "42"},
        {"r = {0} .. '|{0}'", 7, "7|{0}"},
        {"r = 'no placeholder'", 9, "no placeholder"},
        {"r = '' .. {0}", 0x80000000u, "-2147483648"},
        {"r = '' .. {0}", 0xFFFFFFFFu, "-1"},
        {"r = '{0' .. {0} .. '}'", 5, "{05}"},
    };
    for (const Case& c : cases)
    {
        // Clears the result, so a run that assigns nothing cannot pass with the value of the case
        // before.
        Run("r = nil");
        EXPECT_TRUE(mLua->ExecuteWithArgument(c.code, static_cast<int32_t>(c.argument))) << LastPanic();
        EXPECT_EQ(Global("r"), c.result) << c.code;
    }
}

// A text argument reaches the script exactly as it was, whatever quotes or escapes it holds.
TEST_F(CLuaManTest, TextArgumentArrivesUnchanged)
{
    // The split literals keep the compiler from reading "\x7f" and "9", or "\0" and "12", as one
    // escape. The same digits also test the quoting, where a digit after an escaped byte must not
    // become part of the escape. Two entries try to close a quoted or long-bracket string and
    // continue as code; they too must come out as plain text.
    const std::string arguments[] = {
        "hello",
        "",
        "say \"hi\"",
        "back\\slash\\",
        "line\nbreak\r\ttab",
        std::string("nul\0byte", 8),
        std::string("\x01\x7f"
                    "9\0"
                    "12",
                    6),
        "\"..error('injected')..\"",
        "]]..os.exit()..[[",
        "\xc3\xbc\xe2\x82\xac",
    };
    for (const std::string& argument : arguments)
    {
        Run("r = nil");
        EXPECT_TRUE(mLua->ExecuteWithArgument("r = {0}", argument)) << LastPanic();
        EXPECT_EQ(Global("r"), argument);
    }
    // The method adds the quotes itself, so {0} stands bare in the code. As with integers, only
    // the first placeholder is replaced.
    EXPECT_TRUE(mLua->ExecuteWithArgument("r = {0} .. '{0}'", std::string("x")));
    EXPECT_EQ(Global("r"), "x{0}");
    EXPECT_TRUE(mPanics.Messages().empty());
}

// Control bytes become three-digit decimal escapes: 0x1f is \031 and 0x7f is \127. The full three
// digits matter for a zero byte followed by "1": \0001 reads as byte 0 and then "1", whereas \01
// would read as the single byte 1. The UTF-8 bytes stay as they are.
TEST(QuoteLuaString, EscapesWhatLuaWouldReadDifferently)
{
    EXPECT_EQ(QuoteLuaString(""), "\"\"");
    EXPECT_EQ(QuoteLuaString("plain text"), "\"plain text\"");
    EXPECT_EQ(QuoteLuaString("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(QuoteLuaString("\n\r\t"), "\"\\n\\r\\t\"");
    EXPECT_EQ(QuoteLuaString(std::string("\0"
                                         "1",
                                         2)),
              "\"\\0001\"");
    EXPECT_EQ(QuoteLuaString("\x1f\x7f"), "\"\\031\\127\"");
    EXPECT_EQ(QuoteLuaString("\xc3\xbc"), "\"\xc3\xbc\"");
}

TEST_F(CLuaManTest, LibrariesAreRegisteredInOrder)
{
    const char* const expected[] = {"object",
                                    "sprite",
                                    "text",
                                    "polygon",
                                    "polyline",
                                    "texturedPolyline",
                                    "spline",
                                    "particleSystem",
                                    "camera",
                                    "progressBarLocation",
                                    "utility",
                                    "gui",
                                    "cursor",
                                    "cursor.primary",
                                    "cursor.secondary",
                                    "control",
                                    "controlLocation",
                                    "textControl",
                                    "checkBox",
                                    "scrollBar",
                                    "scrollBarLocation",
                                    "progressBar",
                                    "listBox",
                                    "scrollableWindow",
                                    "layoutWindow",
                                    "layoutWindow.location",
                                    "layoutWindow.gui",
                                    "level",
                                    "location",
                                    "guiPack",
                                    "animation",
                                    "sound",
                                    "system",
                                    "game",
                                    "profile",
                                    "lightMask"};
    const auto& libraries = mLua->GetLibraries();
    ASSERT_EQ(libraries.size(), std::size(expected));
    for (size_t i = 0; i < libraries.size(); ++i)
    {
        EXPECT_STREQ(libraries[i].name, expected[i]);
        // The dotted names work here because the name is pasted in as a Lua expression:
        // type(cursor.primary) looks up the field in its parent table.
        Run(std::string("assert(type(") + expected[i] + ") == 'table')");
    }
    // Sub-tables are fields of their parent, not globals of their own.
    Run("assert(rawget(_G, 'cursor.primary') == nil and cursor.primary ~= cursor.secondary)");
    Run("assert(layoutWindow.location ~= layoutWindow.gui)");
}

TEST_F(CLuaManTest, ConstantsHaveTheirValues)
{
    // The goc values are single bits, but cannot be computed from the got numbers. The numbers
    // omit 8, the bits omit 0x20 and 0x200, and the list box and progress bar are in opposite
    // order: 21 and 20 against 0x200000 and 0x400000.
    const std::pair<const char*, double> constants[] = {
        {"gotGameObject", 0},
        {"gotLayer", 1},
        {"gotLocation", 2},
        {"gotCamera", 3},
        {"gotSprite", 4},
        {"gotPolygon", 5},
        {"gotPolyline", 6},
        {"gotTexturedPolyline", 7},
        {"gotSoundObject", 9},
        {"gotParticleSystem", 10},
        {"gotControl", 11},
        {"gotImage", 12},
        {"gotTextControl", 13},
        {"gotButton", 14},
        {"gotCheckBox", 15},
        {"gotLabel", 16},
        {"gotInput", 17},
        {"gotWindow", 18},
        {"gotScrollBar", 19},
        {"gotProgressBar", 20},
        {"gotListBox", 21},
        {"gotScrollableWindow", 22},
        {"gotLayoutWindow", 23},
        {"gotDesktop", 24},
        {"gocGameObject", 0x1},
        {"gocLayer", 0x2},
        {"gocLocation", 0x4},
        {"gocCamera", 0x8},
        {"gocSprite", 0x10},
        {"gocPolygon", 0x40},
        {"gocPolyline", 0x80},
        {"gocTexturedPolyline", 0x100},
        {"gocSoundObject", 0x400},
        {"gocParticleSystem", 0x800},
        {"gocControl", 0x1000},
        {"gocImage", 0x2000},
        {"gocTextControl", 0x4000},
        {"gocButton", 0x8000},
        {"gocCheckBox", 0x10000},
        {"gocLabel", 0x20000},
        {"gocInput", 0x40000},
        {"gocWindow", 0x80000},
        {"gocScrollBar", 0x100000},
        {"gocListBox", 0x200000},
        {"gocProgressBar", 0x400000},
        {"gocScrollableWindow", 0x800000},
        {"gocLayoutWindow", 0x1000000},
        {"gocDesktop", 0x2000000},
    };
    lua_State* L = State();
    for (const auto& [name, value] : constants)
    {
        lua_getglobal(L, name);
        // Needed besides the comparison, because lua_tonumber gives 0 for a missing global, and
        // gotGameObject is expected to be 0.
        EXPECT_TRUE(lua_isnumber(L, -1)) << name;
        EXPECT_EQ(lua_tonumber(L, -1), value) << name;
        lua_pop(L, 1);
    }
    // Goes through the real globals to ensure that no got constant fills the gap at 8.
    Run("for k, v in pairs(_G) do assert(not (k:match('^got') and v == 8), k) end");
}

// The permanents name every table, function and userdata that exists right after start, by its path.
TEST_F(CLuaManTest, PermanentsMapStartGlobalsByName)
{
    // Created after the start, so it must not appear among the permanents, as checked below.
    Run("later = {}");
    lua_State* L = State();
    // The table is kept in the registry, out of reach of scripts, so the test publishes it as the
    // global `perm` to be able to examine it from Lua.
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    ASSERT_TRUE(lua_istable(L, -1));
    lua_setglobal(L, "perm");
    Run("assert(perm.object == object and perm.cursor == cursor and perm.print == print and perm._G == _G)");
    Run("assert(perm.later == nil and perm.perm == nil)");
    // Library functions and sub-tables below the globals are named by their dotted paths.
    Run("assert(perm['string.format'] == string.format and perm['cursor.primary'] == cursor.primary)");
    Run("assert(perm['package.loaded'] == package.loaded and perm['package.loaded.table'] == table)");
}

TEST_F(CLuaManTest, ReinitialisingGivesAFreshState)
{
    Run("leftover = 1");
    // Init is called on a manager that is already running; the old globals must be gone and the
    // libraries registered again.
    ASSERT_TRUE(mLua->Init());
    EXPECT_EQ(Global("leftover"), "<nil>");
    Run("assert(type(object) == 'table')");
}

// The manager is never handed to the application by the test: starting it is enough for hooks to
// run, and its end makes them fail again.
TEST(LuaManHooks, ApplicationRunsHooksThroughTheManager)
{
    CPanicCapture panics;
    CApplication application({}, nullptr);
    EXPECT_FALSE(application.ExecuteHook("x = 1")) << "no runner before the Lua manager starts";
    {
        // The inner scope sets the manager's lifetime, so that the last check runs after its
        // destruction while the application still exists.
        CLuaMan lua;
        ASSERT_TRUE(lua.Init());
        EXPECT_TRUE(application.ExecuteHook("hooked = 'yes'"));
        lua_getglobal(lua.GetState(), "hooked");
        EXPECT_STREQ(lua_tostring(lua.GetState(), -1), "yes");
        lua_pop(lua.GetState(), 1);
        // Level 0 leaves out the position, so the text reported is just "hook failed".
        EXPECT_FALSE(application.ExecuteHook("error('hook failed', 0)"));
        EXPECT_TRUE(panics.Has("hook failed"));
    }
    EXPECT_FALSE(application.ExecuteHook("x = 1")) << "the runner goes with the manager";
}

} // namespace
} // namespace Engine::Test
