// Handler texts compiled once and kept: a kept chunk behaves and fails exactly as a fresh compile.
#include "LuaManFixture.h"

#include <gmock/gmock.h>

#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

using ::testing::ElementsAre;

class CChunkCacheTest : public CLuaManTest
{
protected:
    // The outcome of compiling and running the text afresh, as the engine names its chunks.
    std::string RunUncached(const std::string& iCode)
    {
        lua_State* L = State();
        int status = luaL_loadbuffer(L, iCode.data(), iCode.size(), iCode.c_str());
        if (status == 0)
            status = lua_pcall(L, 0, 0, 0);
        std::string message = "ok";
        if (status != 0)
            message = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "Unknown error";
        lua_settop(L, 0);
        return message;
    }

    std::string RunCached(const std::string& iCode)
    {
        CPanicCapture panics;
        const bool ok = mLua->Execute(iCode);
        const auto messages = panics.Messages();
        EXPECT_EQ(ok, messages.empty()) << iCode;
        return ok ? "ok" : (messages.empty() ? "" : messages.front());
    }
};

TEST_F(CChunkCacheTest, RepeatedRunsMatchAFreshCompile)
{
    const std::string codes[] = {
        "runs = (runs or 0) + 1",        "this is not lua",   "local x = 1\nerror('second line')",
        "local t = nil\nreturn t.field", "error('plain', 0)", "error(setmetatable({}, {}))",
    };
    for (const std::string& code : codes)
    {
        const std::string expected = RunUncached(code);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(RunCached(code), expected) << code << " run " << i;
    }
    Run("runs = nil");
    for (int i = 0; i < 3; ++i)
        mLua->Execute("runs = (runs or 0) + 1");
    EXPECT_EQ(Global("runs"), "3");
}

TEST_F(CChunkCacheTest, HandlerIsCompiledOnce)
{
    const std::string handler = "seen = seen or {}; seen[debug.getinfo(1, 'f').func] = true";
    for (int i = 0; i < 5; ++i)
        Run(handler);
    Run("local n = 0; for _ in pairs(seen) do n = n + 1 end; distinct = n");
    EXPECT_EQ(Global("distinct"), "1");
    // Failed compiles are not kept.
    const size_t kept = mLua->GetChunkCache().GetCount();
    mLua->Execute("not lua");
    EXPECT_EQ(mLua->GetChunkCache().GetCount(), kept);
}

// A handler that changes its own environment must find the globals again on its next run, as a
// freshly compiled text would.
TEST_F(CChunkCacheTest, EnvironmentChangesDoNotCarryOver)
{
    const std::string handler = "marker = (marker or 0) + 1; setfenv(1, {})";
    Run(handler);
    Run(handler);
    EXPECT_EQ(Global("marker"), "2");
}

TEST_F(CChunkCacheTest, ManyDistinctTextsStayBoundedAndCorrect)
{
    Run("hits = 0");
    const size_t total = CChunkCache::kMaxEntries + 50;
    for (size_t i = 0; i < total; ++i)
        mLua->Execute("hits = hits + 1 -- " + std::to_string(i));
    EXPECT_EQ(Global("hits"), std::to_string(total));
    EXPECT_LE(mLua->GetChunkCache().GetCount(), CChunkCache::kMaxEntries);
    Run("hits = hits + 1 -- 0");
    EXPECT_EQ(Global("hits"), std::to_string(total + 1));
}

// Kept chunks belong to one state: after a load (a new state) the same text runs in the new state.
TEST_F(CChunkCacheTest, LoadStartsAfresh)
{
    const std::string handler = "ticks = (ticks or 0) + 1";
    Run(handler);
    CMemoryStream stream;
    ASSERT_TRUE(mLua->Serialize(stream));
    Run(handler);
    EXPECT_EQ(Global("ticks"), "2");
    stream.Seek(0, 0);
    ASSERT_TRUE(mLua->Deserialize(stream));
    EXPECT_EQ(Global("ticks"), "1");
    Run(handler);
    EXPECT_EQ(Global("ticks"), "2");
    ASSERT_TRUE(mLua->Init());
    Run(handler);
    EXPECT_EQ(Global("ticks"), "1");
}

} // namespace
} // namespace Engine::Test
