/*
 * Checks how CScriptArgs counts, reads and reports the arguments of library functions, using small
 * bindings in a plain Lua state without the engine's manager. The fixture registers the bindings
 * as globals before each test and closes the state afterwards. Arguments are written as Lua
 * source, so the tests see what a script would see. Run executes a chunk in a protected call and
 * returns its error text; Number uses it to evaluate one expression through a global. A binding
 * that fails leaves by a Lua error, so it has to be called through such a protected call.
 */
#include <gtest/gtest.h>
#include <lua.hpp>

#include "script/ScriptArgs.h"

using namespace Engine;

namespace
{

// A binding written the way every library function is: count, target, operation, results.
int GetThing(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    uint32_t id = CScriptArgs::ReadId(L, 1);
    // Only 7 counts as an existing object. Fail drops the first qualifier, Engine::, and puts the
    // library name in front, which gives object.CObjectLibImpl::getPosition.
    if (id != 7)
        CScriptArgs::Fail(L, "object", "Engine::CObjectLibImpl::getPosition", "object not found");
    lua_pushnumber(L, 1.5);
    lua_pushnumber(L, -2);
    return 2;
}

int TwoOrThree(lua_State* L)
{
    // The list names each accepted count, so both 2 and 3 pass while 1 and 4 raise an error.
    CScriptArgs::CheckCount(L, {2, 3});
    lua_pushinteger(L, lua_gettop(L));
    return 1;
}

int EchoId(lua_State* L)
{
    uint32_t id = CScriptArgs::ReadId(L, 1);
    // Pushed as a number because a double holds every unsigned 32-bit value exactly, up to
    // 4294967295.
    lua_pushnumber(L, id);
    return 1;
}

// Makes no count check, so arguments left out also go to the readers, as in the calls with two
// arguments below.
int Readers(lua_State* L)
{
    lua_pushboolean(L, CScriptArgs::BoolOr(L, 1, false));
    lua_pushinteger(L, CScriptArgs::IntOr(L, 2, 0));
    lua_pushnumber(L, CScriptArgs::FloatOr(L, 3, 0.0f));
    std::string text = CScriptArgs::TextOr(L, 4, "");
    lua_pushlstring(L, text.data(), text.size());
    return 4;
}

int FailWithName(lua_State* L)
{
    // Nothing is returned after this, as Fail does not come back. The reason carries a %s of its
    // own besides the script's text, to show that neither is used as a format.
    CScriptArgs::Fail(L, "object", "CObjectLib::delete_", std::string("no %s here ") + lua_tostring(L, 1));
}

class ScriptArgs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_register(L, "getThing", GetThing);
        lua_register(L, "twoOrThree", TwoOrThree);
        lua_register(L, "echoId", EchoId);
        lua_register(L, "readers", Readers);
        lua_register(L, "failWithName", FailWithName);
    }
    void TearDown() override { lua_close(L); }

    // Runs a chunk and returns the error text, or "" on success.
    std::string Run(const std::string& iCode)
    {
        int top = lua_gettop(L);
        std::string error;
        // The equals sign makes Lua use the name as it is in positions, as in "handler:1:". The
        // chunk is called only if it compiled; either failure leaves its message on top of the
        // stack.
        if (luaL_loadbuffer(L, iCode.data(), iCode.size(), "=handler") != 0 || lua_pcall(L, 0, 0, 0) != 0)
            error = lua_tostring(L, -1);
        lua_settop(L, top);
        return error;
    }
    double Number(const std::string& iExpression)
    {
        EXPECT_EQ(Run("result = " + iExpression), "");
        lua_getglobal(L, "result");
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }

    lua_State* L = nullptr;
};

} // namespace

TEST_F(ScriptArgs, ErrorsCarryPositionAndNames)
{
    EXPECT_EQ(Run("getThing(3)"), "handler:1: object.CObjectLibImpl::getPosition failed: object not found");
    EXPECT_EQ(Run("getThing()"), "handler:1: Invalid number of arguments");
    // The leading newline moves the call to the second line, which shows that the position is that
    // of the calling script.
    EXPECT_EQ(Run("\ngetThing(7, 8)"), "handler:2: Invalid number of arguments");
    EXPECT_EQ(Run("x, y = getThing(7)"), "");
    EXPECT_EQ(Run("twoOrThree(1)"), "handler:1: Invalid number of arguments");
    EXPECT_EQ(Run("twoOrThree(1, 2, 3)"), "");
    EXPECT_EQ(Run("twoOrThree(1, 2, 3, 4)"), "handler:1: Invalid number of arguments");
    // A reason holding format directives is shown as it is.
    EXPECT_EQ(Run("failWithName('%s%d%n')"), "handler:1: object.delete_ failed: no %s here %s%d%n");
}

TEST_F(ScriptArgs, IdForms)
{
    // Numbers wrap at 32 bits: 4294967303 - 4294967296 is 7, and -1 becomes 4294967295. Values
    // with no usable number, such as nil, a table, NaN, an infinity or 1e300, give that same
    // 4294967295, while numeric text is converted.
    struct Case
    {
        const char* argument;
        double id;
    } cases[] = {
        {"7", 7},
        {"-1", 4294967295.0},
        {"-2", 4294967294.0},
        {"4294967294", 4294967294.0},
        {"4294967303", 7}, // only the low 32 bits count
        {"7.9", 7},
        {"'12'", 12},
        {"nil", 4294967295.0},
        {"{}", 4294967295.0},
        {"0/0", 4294967295.0},
        {"1/0", 4294967295.0},
        {"-1/0", 4294967295.0},
        {"1e300", 4294967295.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Number(std::string("echoId(") + c.argument + ")"), c.id) << c.argument;
    // -4294967289 + 4294967296 is 7, the one ID getThing accepts.
    EXPECT_EQ(Run("x, y = getThing(-4294967289)"), "") << "the negative form names the same object";
}

TEST_F(ScriptArgs, ReadersFallBackToConventionDefaults)
{
    // Integers are cut towards zero, so -3.9 gives -3 and not -4. Text is accepted for a number
    // and a number for text.
    ASSERT_EQ(Run("a, b, c, d = readers(true, -3.9, '2.5', 42)"), "");
    lua_getglobal(L, "a");
    lua_getglobal(L, "b");
    lua_getglobal(L, "c");
    lua_getglobal(L, "d");
    // Four values were pushed in order, so a is at -4 and d at -1.
    EXPECT_TRUE(lua_toboolean(L, -4));
    EXPECT_EQ(lua_tonumber(L, -3), -3);
    EXPECT_FLOAT_EQ(static_cast<float>(lua_tonumber(L, -2)), 2.5f);
    EXPECT_STREQ(lua_tostring(L, -1), "42");
    lua_settop(L, 0);

    // Each argument is of a kind its reader cannot use, so every result is the default passed in
    // Readers.
    ASSERT_EQ(Run("a, b, c, d = readers(nil, 0/0, {}, false)"), "");
    lua_getglobal(L, "a");
    lua_getglobal(L, "b");
    lua_getglobal(L, "c");
    lua_getglobal(L, "d");
    EXPECT_FALSE(lua_toboolean(L, -4)) << "nil is not a boolean";
    EXPECT_EQ(lua_tonumber(L, -3), 0) << "NaN never reaches an integer conversion";
    EXPECT_EQ(lua_tonumber(L, -2), 0);
    EXPECT_STREQ(lua_tostring(L, -1), "");
    lua_settop(L, 0);

    // select(2, ...) drops the boolean, and the assignment in Number keeps only the first value
    // left, the integer.
    EXPECT_EQ(Number("select(2, readers(nil, 1e12))"), 0) << "out of range is not an integer";
    // The lowest 32-bit integer is still in range and must not fall back to 0.
    EXPECT_EQ(Number("select(2, readers(nil, -2147483648))"), -2147483648.0);
}
