// The script state inside a saved state: globals with closures and shared values, the command lists,
// and blocks that are cut short or damaged.
#include "LuaManFixture.h"

#include <gmock/gmock.h>

#include <cstring>

#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Saved states are handled as plain byte strings, so that one can be loaded into another manager,
// cut short or altered at a known offset.
class CSaveStateTest : public CLuaManTest
{
protected:
    std::string Save()
    {
        CMemoryStream stream;
        EXPECT_TRUE(mLua->Serialize(stream)) << LastPanic();
        // The size is passed explicitly because the data holds zero bytes, and the copy outlives
        // the local stream.
        return std::string(reinterpret_cast<const char*>(stream.GetData()), stream.GetSize());
    }

    // Hands back the answer without checking it, since some tests expect the load to fail.
    static bool Load(CLuaMan& iLua, const std::string& iBytes)
    {
        CMemoryStream stream(1024, iBytes.data(), static_cast<uint32_t>(iBytes.size()));
        return iLua.Deserialize(stream);
    }

    // A second manager that receives the saved state, sharing the clock.
    std::unique_ptr<CLuaMan> MakeTarget()
    {
        // The new manager is not made the current instance here; a test that runs its commands
        // does that itself and puts mLua back afterwards.
        auto target = std::make_unique<CLuaMan>();
        EXPECT_TRUE(target->Init());
        return target;
    }

    // The condition is evaluated inside the given manager's state. A false one raises a Lua error,
    // which makes Execute answer false, and the last captured panic is printed with it.
    static void Check(CLuaMan& iLua, const std::string& iCondition, CPanicCapture& iPanics)
    {
        EXPECT_TRUE(iLua.Execute("assert(" + iCondition + ")"))
            << iCondition << "\n"
            << (iPanics.Messages().empty() ? "" : iPanics.Messages().back());
    }

    // The Lua block is the first item: its length, then its bytes.
    static uint32_t LuaBlockLength(const std::string& iBytes)
    {
        uint32_t length = 0;
        // Copied out because a string's bytes need not be aligned for a 32-bit read. The string
        // must hold at least four bytes.
        std::memcpy(&length, iBytes.data(), sizeof length);
        return length;
    }
};

// Scripts keep library functions and sub-tables in locals and globals: each is written as its name and
// comes back as the same library value in the loading state.
TEST_F(CSaveStateTest, LibraryFunctionsHeldInUpvaluesAndGlobals)
{
    // The locals become upvalues of the global functions and are saved through them. floor(2.7) is
    // 2, so addItem makes 'key-2' only if all three library functions came back working.
    Run(R"(
        local insert, format, floor = table.insert, string.format, math.floor
        local getPosition = object.getPosition
        function addItem(list, value) insert(list, format("%s-%d", value, floor(2.7))) return list end
        function positionGetter() return getPosition end
        primary = cursor.primary
        loaded = package.loaded
        handles = { out = io.stdout }
    )");
    const std::string bytes = Save();

    CPanicCapture panics;
    auto target = MakeTarget();
    ASSERT_TRUE(Load(*target, bytes)) << (panics.Messages().empty() ? "" : panics.Messages().back());
    // Comparing with == tests identity: a library table or function restored as a copy would fail,
    // even one that behaves the same.
    const char* const conditions[] = {
        "addItem({}, 'key')[1] == 'key-2'",
        "positionGetter() == object.getPosition",
        "primary == cursor.primary and loaded == package.loaded and loaded.string == string",
        "handles.out == io.stdout",
    };
    for (const char* condition : conditions)
        Check(*target, condition, panics);
}

TEST_F(CSaveStateTest, GlobalsSurviveWithTheirSharing)
{
    // Covers a table that contains itself, a table reachable by two names, two closures over one
    // local, a metatable and a string with a zero byte. When saved, shared stands at 2 after two
    // calls of bump, and the counter of nextId at 11 after one.
    Run(R"(
        counter = 3
        inventory = { items = { "key", "lamp" }, weight = -0.5, [true] = "yes" }
        inventory.self = inventory
        alias = inventory.items
        local shared = 0
        function bump() shared = shared + 1; return shared end
        function peek() return shared end
        local function makeCounter() local c = 10; return function() c = c + 1; return c end end
        nextId = makeCounter()
        nextId()
        printer = print
        lib = string
        nested = { fn = object, cursorLib = cursor }
        meta = setmetatable({}, { __index = function(t, k) return k .. "!" end })
        binary = "a\0b"
        bump(); bump()
    )");
    const std::string bytes = Save();

    CPanicCapture panics;
    auto target = MakeTarget();
    // counter exists on both sides and onlyFresh only here, so the checks can tell replacing the
    // state from merging into it.
    target->Execute("counter = 99; onlyFresh = 'kept'");
    ASSERT_TRUE(Load(*target, bytes)) << (panics.Messages().empty() ? "" : panics.Messages().back());
    // The order matters, as bump changes the state. It goes from 2 to 3, and peek must then see 3
    // too, which proves both closures still share one local. nextId goes on from 11 to 12.
    const char* const conditions[] = {
        "counter == 3",
        "inventory.self == inventory and inventory.items[2] == 'lamp' and inventory[true] == 'yes'",
        "inventory.weight == -0.5 and alias == inventory.items",
        "bump() == 3 and peek() == 3",
        "nextId() == 12",
        ("printer == print and lib == string and nested.fn == object and nested.cursorLib.primary == "
         "cursor.primary"),
        "meta.door == 'door!'",
        "binary == 'a\\0b' and #binary == 3",
        "type(object) == 'table' and gotDesktop == 24",
        // Loading replaces the whole state: globals set after start in the receiving state are gone.
        "onlyFresh == nil",
    };
    for (const char* condition : conditions)
        Check(*target, condition, panics);
    EXPECT_TRUE(panics.Messages().empty());
}

TEST_F(CSaveStateTest, CommandListsAndKeepSurviveALoad)
{
    // The clock is moved first so that a due time cannot be mistaken for a delay: two seconds from
    // now is saved as 12, five as 15.
    Advance(10.0);
    mLua->AppendCommand("first()");
    mLua->AppendCommand("second()");
    // Deleting only marks the command. It is still listed after the load below, and the mark makes
    // Update skip it.
    mLua->DeleteCommand("second()");
    // The last argument decides whether the command goes into a saved state; the two passed false
    // are gone after the load. The list is ordered by due time, so kept(5) comes last although it
    // was scheduled first.
    mLua->ScheduleCommand("kept(5)", 5.0f, true);
    mLua->ScheduleCommand("dropped(1)", 1.0f, false);
    mLua->ScheduleCommand("kept(2)", 2.0f, true);
    mLua->ScheduleCommand("dropped(3)", 3.0f, false);
    mLua->DeleteScheduledCommand("kept(2)");
    const std::string bytes = Save();

    auto target = MakeTarget();
    ASSERT_TRUE(Load(*target, bytes));
    EXPECT_EQ(target->GetCommands(), (std::vector<std::string>{"first()", "second()"}));
    const auto& scheduled = target->GetScheduledCommands();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled.front().code, "kept(2)");
    EXPECT_EQ(scheduled.front().time, 12.0f);
    EXPECT_EQ(scheduled.back().code, "kept(5)");
    EXPECT_EQ(scheduled.back().time, 15.0f);

    // The deletion marks came along: the marked command and the first kept(2) are skipped.
    CLuaMan::SetInstance(target.get());
    // These functions can only be defined now, as the load replaced all globals of the target.
    target->Execute("log = ''; function first() log = log .. 'f' end; function second() log = log .. 's' end;"
                    "function kept(n) log = log .. n end");
    // The clock reaches 20, past both due times. first() adds f, second() and kept(2) are skipped,
    // and kept(5) adds 5, which gives "f5".
    Advance(10.0);
    target->Update();
    lua_getglobal(target->GetState(), "log");
    EXPECT_STREQ(lua_tostring(target->GetState(), -1), "f5");
    lua_pop(target->GetState(), 1);
    // The target is destroyed at the end of the test, so it must not stay the current instance.
    CLuaMan::SetInstance(mLua.get());
}

TEST_F(CSaveStateTest, ClearRequestsSurviveALoad)
{
    // A clear request spares the first entry of its list: a and c still run, b and d do not.
    // Saving before the update shows that the request itself is kept in the saved state.
    mLua->AppendCommand("a = 1");
    mLua->AppendCommand("b = 1");
    mLua->ClearCommands();
    mLua->ScheduleCommand("c = 1", 0.0f, true);
    mLua->ScheduleCommand("d = 1", 0.0f, true);
    mLua->ClearScheduledCommands();
    const std::string bytes = Save();
    ASSERT_TRUE(Load(*mLua, bytes));
    // The scheduled commands have no delay; moving the clock puts it past their due time.
    Advance(1.0);
    mLua->Update();
    EXPECT_EQ(Global("a"), "1");
    EXPECT_EQ(Global("b"), "<nil>");
    EXPECT_EQ(Global("c"), "1");
    EXPECT_EQ(Global("d"), "<nil>");
    EXPECT_TRUE(mLua->GetScheduledCommands().empty());
}

TEST_F(CSaveStateTest, SavingAndLoadingLeaveTheStackAsItWas)
{
    Run("value = { 1, 2, 3 }");
    lua_State* L = State();
    // One value already on the stack shows whether saving pops too much or leaves something
    // behind.
    lua_pushstring(L, "below");
    const std::string bytes = Save();
    EXPECT_EQ(lua_gettop(L), 1);
    lua_settop(L, 0);
    ASSERT_TRUE(Load(*mLua, bytes));
    // State() is asked again because the load replaces the whole state, so L may no longer be
    // used.
    EXPECT_EQ(lua_gettop(State()), 0);
    Run("assert(value[3] == 3)");
}

// Values the state cannot hold in a saved state make the save fail with a report; the game goes on.
TEST_F(CSaveStateTest, UnsavableValueFailsTheSaveCleanly)
{
    // The second text must appear in the report. For a nested value it is the key that directly
    // holds it, box, not only the global above it.
    const std::pair<std::string, std::string> cases[] = {
        {"worker = coroutine.create(function() end)", "worker"},
        {"holder = { box = newproxy(true) }", "box"},
    };
    for (const auto& [code, where] : cases)
    {
        // Starts each case with a fresh state, so that the coroutine of the first case is not what
        // fails the second.
        ASSERT_TRUE(mLua->Init());
        Run(code);
        lua_State* L = State();
        lua_pushnumber(L, 1);
        // Made anew for each case, so exactly one message means this save reported exactly once.
        CPanicCapture panics;
        CMemoryStream stream;
        EXPECT_FALSE(mLua->Serialize(stream)) << code;
        EXPECT_EQ(stream.GetSize(), 0u) << "nothing written for a failed save";
        ASSERT_EQ(panics.Messages().size(), 1u);
        EXPECT_THAT(panics.Messages()[0], StartsWith("Error saving Lua state: "));
        EXPECT_THAT(panics.Messages()[0], HasSubstr(where));
        EXPECT_EQ(lua_gettop(L), 1);
        lua_settop(L, 0);
        Run("still = 'running'");
    }
}

// mSaved holds a good saved state made by mLua, while mTarget is another manager in the middle of
// its own game. Each has a global and commands the other lacks, so a partly applied load can be
// seen.
class CFailedLoadTest : public CSaveStateTest
{
protected:
    void SetUp() override
    {
        CSaveStateTest::SetUp();
        Run("saved = { answer = 42 }; function greet() return 'hi' end");
        mLua->AppendCommand("savedCommand()");
        mLua->ScheduleCommand("savedLater()", 4.0f, true);
        mSaved = Save();

        // The running game that a failed load must leave alone.
        mTarget = MakeTarget();
        mTarget->Execute("alive = 'yes'");
        mTarget->AppendCommand("liveCommand()");
        mTarget->ScheduleCommand("liveLater()", 1.0f, true);
        mTargetState = mTarget->GetState();
    }

    void ExpectTargetUntouched(const std::string& iWhat)
    {
        // The same pointer means the state was not replaced. The globals and both command lists
        // are then looked at one by one, since each could be overwritten separately.
        EXPECT_EQ(mTarget->GetState(), mTargetState) << iWhat;
        lua_State* L = mTarget->GetState();
        EXPECT_EQ(lua_gettop(L), 0) << iWhat;
        lua_getglobal(L, "alive");
        EXPECT_STREQ(lua_tostring(L, -1), "yes") << iWhat;
        lua_getglobal(L, "saved");
        EXPECT_TRUE(lua_isnil(L, -1)) << iWhat;
        // The stack has to be empty again, as this check is repeated on the same state.
        lua_pop(L, 2);
        EXPECT_EQ(mTarget->GetCommands(), std::vector<std::string>{"liveCommand()"}) << iWhat;
        // Fatal, because front() on an empty list is undefined. It leaves only this helper, not
        // the calling test.
        ASSERT_EQ(mTarget->GetScheduledCommands().size(), 1u) << iWhat;
        EXPECT_EQ(mTarget->GetScheduledCommands().front().code, "liveLater()") << iWhat;
    }

    std::string mSaved;
    std::unique_ptr<CLuaMan> mTarget;
    // Kept only for comparison; the state belongs to mTarget.
    lua_State* mTargetState = nullptr;
};

TEST_F(CFailedLoadTest, EveryTruncationFailsAndKeepsTheRunningState)
{
    CPanicCapture panics;
    // Tries every proper prefix, the empty one included. The same target takes all of them, so
    // anything a failed load leaves behind shows up at once.
    for (size_t length = 0; length < mSaved.size(); ++length)
    {
        EXPECT_FALSE(Load(*mTarget, mSaved.substr(0, length))) << "cut at " << length;
        ExpectTargetUntouched("cut at " + std::to_string(length));
        // One bad length is enough; going on would repeat the report for the rest.
        if (HasFailure())
            break;
    }
    // The uncut bytes still load into the same target, so the failures came from the cuts and did
    // not wear the target out. alive is gone because this load did replace the state.
    ASSERT_TRUE(Load(*mTarget, mSaved));
    mTarget->Execute("assert(saved.answer == 42 and greet() == 'hi' and alive == nil)");
    EXPECT_EQ(mTarget->GetCommands(), std::vector<std::string>{"savedCommand()"});
}

TEST_F(CFailedLoadTest, DamagedBytesFailCleanly)
{
    // The offsets below follow the layout: a 4-byte length, the Lua block, the 4-byte command
    // count at 4 + luaLength, then the first command's length at 8 + luaLength.
    const uint32_t luaLength = LuaBlockLength(mSaved);
    ASSERT_LT(luaLength + 4, mSaved.size());
    // So close to the 32-bit limit that adding 16 or more wraps around; a bounds check that adds
    // in 32 bits could take it for a small value.
    const uint32_t huge = 0xFFFFFFF0u;

    struct Case
    {
        const char* what;
        size_t offset;
        std::string bytes;
    };
    // The flipped byte differs from the saved one whatever its value, since XOR with a non-zero
    // number changes it.
    const Case cases[] = {
        {"Lua block length past the end", 0, std::string(reinterpret_cast<const char*>(&huge), 4)},
        {"Lua block byte flipped", 4 + luaLength / 2,
         std::string(1, static_cast<char>(mSaved[4 + luaLength / 2] ^ 0x5a))},
        {"Lua block header damaged", 4, "XXXX"},
        {"command count past the end", 4 + luaLength, std::string(reinterpret_cast<const char*>(&huge), 4)},
        {"command length past the end", 8 + luaLength, std::string(reinterpret_cast<const char*>(&huge), 4)},
    };
    for (const Case& c : cases)
    {
        std::string damaged = mSaved;
        // Each replacement is as long as what it covers, so the total size and the later offsets
        // stay as they were.
        damaged.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_FALSE(Load(*mTarget, damaged)) << c.what;
        ExpectTargetUntouched(c.what);
    }
}

// A saved state that names a permanent the running engine no longer has is refused, not fatal.
TEST_F(CFailedLoadTest, UnknownPermanentNameFailsCleanly)
{
    lua_State* L = State();
    // Adds a table both as the global gadget and under that name in the table of permanents, so
    // the save writes the name instead of the contents. The target was started without it and
    // cannot resolve the name.
    lua_getfield(L, LUA_REGISTRYINDEX, "__perm");
    lua_newtable(L);
    lua_pushvalue(L, -1);
    lua_setglobal(L, "gadget");
    lua_setfield(L, -2, "gadget");
    lua_pop(L, 1);
    const std::string bytes = Save();

    CPanicCapture panics;
    EXPECT_FALSE(Load(*mTarget, bytes));
    ASSERT_EQ(panics.Messages().size(), 1u);
    EXPECT_THAT(panics.Messages()[0], StartsWith("Error loading Lua state: "));
    ExpectTargetUntouched("unknown permanent");
}

} // namespace
} // namespace Engine::Test
