// Values that cannot be written are refused with a message naming where they were found.

#include "PersistFixture.h"

namespace Engine::Test
{
namespace
{

// One refused value: a Lua chunk that builds it in the source state, and the whole error text,
// which is compared exactly rather than searched for.
struct SRefusal
{
    const char* mBuild;
    const char* mError;
};

// The expected text starts with the path from the root: identifier keys follow a dot, other keys
// go in brackets, and metatables, upvalues, environments and table keys get a marker in angle
// brackets. string.rep is refused although string is a permanent, because the fixture collects the
// top level of the globals and not the functions inside those tables.
const SRefusal kRefusals[] = {
    {R"(return {inventory = {onUse = string.format}})", "inventory.onUse: C function not among permanents"},
    {R"(return {co = coroutine.create(function() end)})", "co: coroutine not among permanents"},
    {R"(return {bag = {1, 2, newproxy()}})", "bag[3]: userdata not among permanents"},
    {R"(return {obj = setmetatable({}, {__index = string.rep})})",
     "obj.<metatable>.__index: C function not among permanents"},
    {R"(local co = coroutine.create(function() end)
        return {tick = function() return co end})",
     "tick.<upvalue co>: coroutine not among permanents"},
    {R"(return {handler = setfenv(function() end, {ud = newproxy()})})",
     "handler.<env>.ud: userdata not among permanents"},
    {R"(return {[coroutine.create(function() end)] = true})", "<key>: coroutine not among permanents"},
    {R"(return {["two words"] = {fn = string.rep}})", R"(["two words"].fn: C function not among permanents)"},
    {R"(return {[2.5] = {[true] = string.rep}})", "[2.5][true]: C function not among permanents"},
    {R"(return coroutine.create(function() end))", "<root>: coroutine not among permanents"},
};

// gtest finds this by argument-dependent lookup and prints the message for a failing case instead
// of the struct's raw bytes.
void PrintTo(const SRefusal& iCase, std::ostream* oStream)
{
    *oStream << iCase.mError;
}

class CRefusalTest : public CPersistFixture, public ::testing::WithParamInterface<SRefusal>
{
};

TEST_P(CRefusalTest, NamesThePath)
{
    Run(mSource, GetParam().mBuild);
    std::string bytes, error;
    EXPECT_FALSE(PersistTop(bytes, error));
    EXPECT_EQ(error, GetParam().mError);
    EXPECT_EQ(lua_gettop(mSource), 1);
}

INSTANTIATE_TEST_SUITE_P(Values, CRefusalTest, ::testing::ValuesIn(kRefusals));

using CRefusalFixture = CPersistFixture;

TEST_F(CRefusalFixture, LightUserdataUnlessPermanent)
{
    // Its address is the value under test. Both states live in one process, so the same pointer
    // can be registered in the target and compared after loading.
    static int marker;
    lua_newtable(mSource);
    lua_pushlightuserdata(mSource, &marker);
    lua_setfield(mSource, -2, "thing");
    std::string bytes, error;
    EXPECT_FALSE(PersistTop(bytes, error));
    EXPECT_EQ(error, "thing: light userdata not among permanents");

    // Among the permanents it travels by name.
    lua_newtable(mSource);
    // Saving looks up value to name, so the pointer is the key here; the table for loading below
    // is keyed by name.
    lua_pushlightuserdata(mSource, &marker);
    lua_pushstring(mSource, "marker");
    lua_rawset(mSource, -3);
    ASSERT_TRUE(Persist::Persist(mSource, -1, -2, bytes, error)) << error;
    lua_newtable(mTarget);
    lua_pushlightuserdata(mTarget, &marker);
    lua_setfield(mTarget, -2, "marker");
    ASSERT_TRUE(Persist::Unpersist(mTarget, -1, bytes.data(), bytes.size(), error)) << error;
    lua_getfield(mTarget, -1, "thing");
    EXPECT_EQ(lua_touserdata(mTarget, -1), &marker);
}

TEST_F(CRefusalFixture, BadArgumentsFailWithoutTouchingTheStack)
{
    lua_pushnil(mSource);
    std::string bytes, error;
    EXPECT_FALSE(Persist::Persist(mSource, 1, 1, bytes, error));
    EXPECT_EQ(error, "permanents must be a table");
    // Index 1 still holds nil, not a table, yet the error is about index 5: stack indexes are
    // checked before the type of the permanents.
    EXPECT_FALSE(Persist::Persist(mSource, 1, 5, bytes, error));
    EXPECT_EQ(error, "bad stack index");
    EXPECT_FALSE(Persist::Unpersist(mSource, 1, "x", 1, error));
    EXPECT_EQ(error, "permanents must be a table");
    EXPECT_EQ(lua_gettop(mSource), 1);
}

} // namespace
} // namespace Engine::Test
