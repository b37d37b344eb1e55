// Values persisted in one state come back in another with the same contents, sharing and behaviour.

#include "PersistFixture.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Engine::Test
{
namespace
{

// One value to carry across: its builder runs in the source state, and its check has to return
// true in the target, since a returned text counts as the failure message.
struct SRoundTrip
{
    // Also turned into the gtest case name, so it must stay unique after punctuation and spaces
    // are replaced by underscores.
    const char* mName;
    const char* mBuild; // run in the source state, returns the value
    const char* mCheck; // run in the target state with the rebuilt value as "..."
};

const SRoundTrip kRoundTrips[] = {
    {"scalars", R"(return {t = true, f = false, i = 42, neg = -7, x = 1.5, big = 2^53, s = "hello",
                          "one", "two", [10] = "ten"})",
     R"(local v = ...
        return v.t == true and v.f == false and v.i == 42 and v.neg == -7 and v.x == 1.5 and v.big == 2^53
           and v.s == "hello" and v[1] == "one" and v[2] == "two" and v[10] == "ten" and v[3] == nil)"},
    {"special numbers",
     R"(return {nz = -1 / math.huge, nan = 0 / 0, inf = math.huge, ninf = -math.huge, tiny = 4.9e-324,
                max = 1.7976931348623157e308})",
     R"(local v = ...
        return 1 / v.nz == -math.huge and v.nan ~= v.nan and v.inf == math.huge and v.ninf == -math.huge
           and v.tiny == 4.9e-324 and v.tiny > 0 and v.max == 1.7976931348623157e308)"},
    {"binary strings", R"(return {z = "a\0b\255", e = "", long = string.rep("xy\0", 50000)})",
     R"(local v = ...
        return v.z == "a\0b\255" and #v.z == 4 and v.e == "" and v.long == string.rep("xy\0", 50000))"},
    {"shared references and cycles",
     R"(local t = {}
        local r = {a = t, b = t, list = {t, t}}
        r.self = r
        t.back = r
        r[t] = "table as key"
        return r)",
     R"(local v = ...
        return v.a == v.b and v.list[1] == v.a and v.list[2] == v.a and v.self == v and v.a.back == v
           and v[v.a] == "table as key")"},
    {"metatables",
     R"(local mt = {__index = function(t, k) return k .. "!" end}
        local base = {greet = "hi"}
        return {a = setmetatable({}, mt), b = setmetatable({x = 1}, mt),
                c = setmetatable({}, {__index = base}), base = base})",
     R"(local v = ...
        return getmetatable(v.a) == getmetatable(v.b) and v.a.foo == "foo!" and v.b.x == 1
           and v.c.greet == "hi" and getmetatable(v.c).__index == v.base)"},
    {"upvalue shared by two closures",
     R"(local counter = 5
        return {inc = function() counter = counter + 1 end, get = function() return counter end})",
     R"(local v = ...
        if v.get() ~= 5 then return "start " .. tostring(v.get()) end
        v.inc() v.inc()
        return v.get() == 7 or "after two increments " .. tostring(v.get()))"},
    {"upvalues of separate closures stay separate",
     R"(local function make() local n = 0 return function() n = n + 1 return n end end
        local a, b = make(), make()
        a() a()
        return {a = a, b = b})",
     R"(local v = ...
        return v.a() == 3 and v.b() == 1 and v.a() == 4)"},
    {"upvalue reached again while its value is written",
     R"(local state
        local function get() return state end
        state = {get = get, set = function(x) state = x end}
        return {get = get})",
     R"(local v = ...
        local s = v.get()
        if s.get ~= v.get then return "closure not shared" end
        s.set(5)
        return v.get() == 5 or "set did not reach get")"},
    {"recursive local function",
     R"(local function fact(n) if n <= 1 then return 1 end return n * fact(n - 1) end
        return {fact = fact})",
     R"(local v = ... return v.fact(10) == 3628800)"},
    {"closures making closures, varargs",
     R"(local function adder(a)
          return function(...) local s = a for _, x in ipairs({...}) do s = s + x end return s end
        end
        return {add = adder(10), make = adder})",
     R"(local v = ... return v.add(1, 2, 3) == 16 and v.make(1)(1) == 2)"},
    {"function environments",
     R"(local env = {x = 7}
        return {f = setfenv(function() return x end, env), env = env,
                g = function() return math.floor(2.5) end})",
     R"(local v = ...
        return v.f() == 7 and getfenv(v.f) == v.env and v.g() == 2 and getfenv(v.g) == _G)"},
    {"300 levels of nesting",
     R"(local root = {} local t = root
        for i = 1, 300 do t.next = {depth = i} t = t.next end
        t.bottom = function() return "deep" end
        return root)",
     R"(local t = ... local n = 0
        while t.next do t = t.next n = n + 1 end
        return n == 300 and t.depth == 300 and t.bottom() == "deep")"},
    {"permanent as the root", R"(return string)", R"(return ... == string)"},
};

// Failure output shows the short case name in place of the struct's pointers.
void PrintTo(const SRoundTrip& iCase, std::ostream* oStream)
{
    *oStream << iCase.mName;
}

class CRoundTripTest : public CPersistFixture, public ::testing::WithParamInterface<SRoundTrip>
{
};

// The asserts stop at the first failing step, because later ones would work on missing bytes or an
// empty stack. Check pops the rebuilt value, so a target stack of 0 at the end shows that nothing
// else was left behind.
TEST_P(CRoundTripTest, RebuildsTheValue)
{
    const SRoundTrip& roundTrip = GetParam();
    Run(mSource, roundTrip.mBuild);
    std::string bytes, error;
    ASSERT_TRUE(PersistTop(bytes, error)) << error;
    ASSERT_TRUE(UnpersistIntoTarget(bytes, error)) << error;
    EXPECT_EQ(Check(mTarget, roundTrip.mCheck), "");
    EXPECT_EQ(lua_gettop(mTarget), 0);
}

INSTANTIATE_TEST_SUITE_P(Values, CRoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         [](const ::testing::TestParamInfo<SRoundTrip>& iInfo)
                         {
                             std::string name;
                             // gtest accepts letters, digits and underscores in a generated name,
                             // so "special numbers" becomes "special_numbers". The cast matters
                             // because std::isalnum is undefined for a negative char.
                             for (const char* p = iInfo.param.mName; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

using CPersistTest = CPersistFixture;

TEST_F(CPersistTest, NumbersKeepTheirBits)
{
    // Values that a conversion through text or a plain comparison could blur: both zeros, both
    // infinities, the smallest denormal, the largest magnitude, a fraction with no exact binary
    // form and an exact one.
    const double values[] = {0.0,
                             -0.0,
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::max(),
                             0.1,
                             -123456789.125};
    lua_newtable(mSource);
    for (size_t i = 0; i < std::size(values); ++i)
    {
        lua_pushnumber(mSource, values[i]);
        // Lua arrays start at 1, so values[0] is stored at index 1; the loop that reads them back
        // uses the same shift.
        lua_rawseti(mSource, -2, static_cast<int>(i + 1));
    }
    std::string bytes, error;
    ASSERT_TRUE(PersistTop(bytes, error)) << error;
    ASSERT_TRUE(UnpersistIntoTarget(bytes, error)) << error;
    for (size_t i = 0; i < std::size(values); ++i)
    {
        lua_rawgeti(mTarget, -1, static_cast<int>(i + 1));
        const double rebuilt = lua_tonumber(mTarget, -1);
        lua_pop(mTarget, 1);
        // Comparing bytes tells 0.0 from -0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&rebuilt, &values[i], sizeof rebuilt), 0) << "value " << i;
    }

    // NaN as the whole value.
    lua_pushnumber(mSource, std::nan(""));
    // The table from the first part is still below on both stacks; PersistTop takes just the top
    // value, so the leftovers do no harm. The result is tested with isnan because NaN equals
    // nothing, itself included.
    ASSERT_TRUE(PersistTop(bytes, error)) << error;
    ASSERT_TRUE(UnpersistIntoTarget(bytes, error)) << error;
    EXPECT_TRUE(std::isnan(lua_tonumber(mTarget, -1)));
}

TEST_F(CPersistTest, PermanentsAreWrittenAsTheirNamesAndReplacedOnLoad)
{
    // The source writes print and the string library by name; the target maps those names to its own values.
    Run(mSource, R"(return {p = print, lib = string, twice = {print, print}, n = 7})");
    // Builds the permanents by hand instead of through the fixture, so the names can be chosen
    // freely. They end up at -1 with the value to save at -2, the order the call below relies on.
    lua_newtable(mSource);
    lua_getglobal(mSource, "print");
    lua_pushstring(mSource, "print");
    lua_rawset(mSource, -3);
    lua_getglobal(mSource, "string");
    // A permanent's name need not be a string: the string library travels as the number 12 and is
    // looked up under [12] on load.
    lua_pushnumber(mSource, 12);
    lua_rawset(mSource, -3);
    std::string bytes, error;
    ASSERT_TRUE(Persist::Persist(mSource, -1, -2, bytes, error)) << error;
    EXPECT_EQ(lua_gettop(mSource), 2);

    // The table is stored in the global perm as well as returned, so the check chunk can compare
    // the rebuilt fields with it by identity. Its print is a different function from the real one,
    // which proves that the target's own entry is used.
    Run(mTarget, R"(perm = {print = function() return "mine" end, [12] = {lib = true}} return perm)");
    ASSERT_TRUE(Persist::Unpersist(mTarget, 1, bytes.data(), bytes.size(), error)) << error;
    // The permanents stay at index 1 and the rebuilt value is pushed above them.
    ASSERT_EQ(lua_gettop(mTarget), 2);
    EXPECT_EQ(Check(mTarget, R"(local v = ...
        return v.p == perm.print and v.p() == "mine" and v.twice[1] == perm.print and v.twice[2] == perm.print
           and v.lib == perm[12] and v.n == 7)"),
              "");
}

TEST_F(CPersistTest, PermanentNameMustBeAPlainValue)
{
    Run(mSource, R"(return {out = print})");
    // Runs second so that the permanents lie on top of the value. They map print to a table, which
    // cannot serve as a name, and the refusal carries the path of the place where print was met.
    Run(mSource, R"(return {[print] = {}})");
    std::string bytes, error;
    EXPECT_FALSE(Persist::Persist(mSource, -1, -2, bytes, error));
    EXPECT_EQ(error, "out: permanent name must be a string, number or boolean");
    EXPECT_EQ(lua_gettop(mSource), 2);
}

TEST_F(CPersistTest, MissingPermanentFailsOnLoadWithThePath)
{
    Run(mSource, R"(return {inventory = {onUse = print}})");
    std::string bytes, error;
    ASSERT_TRUE(PersistTop(bytes, error)) << error;
    // Saving wrote print under its global name, but this empty table resolves no name at all, so
    // loading has to fail at the field that uses it.
    lua_newtable(mTarget);
    EXPECT_FALSE(Persist::Unpersist(mTarget, 1, bytes.data(), bytes.size(), error));
    EXPECT_EQ(error, R"(inventory.onUse: permanent "print" is not among the permanents of this state)");
    // After a failed load the stack holds the permanents alone, with no half-built value on top.
    EXPECT_EQ(lua_gettop(mTarget), 1);
}

TEST_F(CPersistTest, NestingPastTheLimitIsRefused)
{
    // 5000 nested tables are far beyond the limit of 1000, so the writer has to stop with an error
    // instead of recursing on until the C stack runs out.
    Run(mSource, R"(local root = {} local t = root
                    for i = 1, 5000 do t[1] = {} t = t[1] end
                    return root)");
    std::string bytes, error;
    EXPECT_FALSE(PersistTop(bytes, error));
    EXPECT_NE(error.find("nested deeper than 1000 levels"), std::string::npos) << error;
    // rfind with position 0 matches at the start only, so this is a prefix test: the outer steps
    // of the path are replaced by "..." and the steps nearest the failure remain.
    EXPECT_EQ(error.rfind("...[1][1]", 0), 0u) << "a long path keeps its innermost steps: " << error;

    // The root and 990 tables below it stay just under the limit. The string at the bottom shows
    // that the innermost level was written and read back too.
    Run(mSource, R"(local root = {} local t = root
                    for i = 1, 990 do t[1] = {} t = t[1] end
                    t[1] = "bottom"
                    return root)");
    ASSERT_TRUE(PersistTop(bytes, error)) << error;
    ASSERT_TRUE(UnpersistIntoTarget(bytes, error)) << error;
    EXPECT_EQ(Check(mTarget, R"(local t = ... for i = 1, 990 do t = t[1] end return t[1] == "bottom")"), "");
}

TEST_F(CPersistTest, ClosuresOfOneFunctionShareTheirBytecode)
{
    // The loop variable is fresh on every pass, so the 200 closures share one function body but
    // have an upvalue each.
    Run(mSource, R"(local list = {}
                    for i = 1, 200 do list[i] = function() return i * 2 + 1 end end
                    return list)");
    std::string many, error;
    ASSERT_TRUE(PersistTop(many, error)) << error;
    Run(mSource, R"(local i = 1 return {function() return i * 2 + 1 end})");
    std::string one;
    ASSERT_TRUE(PersistTop(one, error)) << error;
    // Allows 40 bytes per closure, 8000 in total, over a blob that holds the same body once.
    // Writing the bytecode again for every closure would go past that.
    EXPECT_LT(many.size(), one.size() + 200 * 40) << "each closure should cost a reference, not a dump";

    ASSERT_TRUE(UnpersistIntoTarget(many, error)) << error;
    // Sharing bytecode must not merge the closures: closure 3 still has its own i and returns 7,
    // and the first two remain different objects.
    EXPECT_EQ(Check(mTarget, R"(local list = ...
        for i = 1, 200 do if list[i]() ~= i * 2 + 1 then return "closure " .. i end end
        return list[1] ~= list[2])"),
              "");
}

} // namespace
} // namespace Engine::Test
