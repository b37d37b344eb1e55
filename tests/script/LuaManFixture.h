#pragma once
// A Lua manager on its own, with a time manager driven by a hand-set clock, and panics captured.

#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>

#include "app/Clock.h"
#include "app/TimeMan.h"
#include "script/LuaMan.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{

class CManualClock : public IClock
{
public:
    uint64_t GetCounter() override { return counter; }
    uint64_t GetFrequency() override { return 1000; }
    uint64_t counter = 0;
};

// A time manager on a hand-set clock, the current one while it lives; the game clock starts at 0.
class CManualTime
{
public:
    CManualTime()
    {
        auto clock = std::make_unique<CManualClock>();
        mClock = clock.get();
        mTime = std::make_unique<CTimeMan>(std::move(clock));
        CTimeMan::SetInstance(mTime.get());
        mTime->Reset();
        mTime->Tick();
    }
    ~CManualTime()
    {
        if (CTimeMan::Instance() == mTime.get())
            CTimeMan::SetInstance(nullptr);
    }
    CManualTime(const CManualTime&) = delete;
    CManualTime& operator=(const CManualTime&) = delete;

    // Moves the game clock on by whole milliseconds.
    void Advance(double iSeconds)
    {
        mClock->counter += static_cast<uint64_t>(iSeconds * 1000.0 + 0.5);
        mTime->Tick();
    }
    CTimeMan* operator->() const { return mTime.get(); }
    CTimeMan& Get() const { return *mTime; }

private:
    CManualClock* mClock = nullptr;
    std::unique_ptr<CTimeMan> mTime;
};

// What scripts get from the utility library's command functions, installed into the `utility` table so
// that, like the real ones, they are reached through a permanent and never persisted.
// Runs a chunk named "test" and returns the error it raised, or "" when it ran through.
inline std::string LuaErrorOf(lua_State* L, const std::string& iCode)
{
    const int top = lua_gettop(L);
    std::string message;
    if (luaL_loadbuffer(L, iCode.data(), iCode.size(), "=test") != 0 || lua_pcall(L, 0, 0, 0) != 0)
        message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "<non-text error>";
    lua_settop(L, top);
    return message;
}

inline void InstallQueueFunctions(lua_State* iState)
{
    static const luaL_Reg functions[] = {
        {"appendCommand",
         [](lua_State* L)
         {
             CLuaMan::Instance()->AppendCommand(luaL_checkstring(L, 1));
             return 0;
         }},
        {"deleteCommand",
         [](lua_State* L)
         {
             CLuaMan::Instance()->DeleteCommand(luaL_checkstring(L, 1));
             return 0;
         }},
        {"scheduleCommand",
         [](lua_State* L)
         {
             CLuaMan::Instance()->ScheduleCommand(luaL_checkstring(L, 2),
                                                  static_cast<float>(luaL_checknumber(L, 1)),
                                                  lua_isboolean(L, 3) ? lua_toboolean(L, 3) != 0 : true);
             return 0;
         }},
        {"deleteScheduledCommand",
         [](lua_State* L)
         {
             CLuaMan::Instance()->DeleteScheduledCommand(luaL_checkstring(L, 1));
             return 0;
         }},
        {"clearCommands",
         [](lua_State*)
         {
             CLuaMan::Instance()->ClearCommands();
             return 0;
         }},
        {"clearScheduledCommands",
         [](lua_State*)
         {
             CLuaMan::Instance()->ClearScheduledCommands();
             return 0;
         }},
        {nullptr, nullptr}};
    luaL_register(iState, "utility", functions);
    lua_pop(iState, 1);
}

class CLuaManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mLua = std::make_unique<CLuaMan>();
        CLuaMan::SetInstance(mLua.get());
        ASSERT_TRUE(mLua->Init());
    }

    void TearDown() override
    {
        CLuaMan::SetInstance(nullptr);
        mLua.reset();
    }

    void Advance(double iSeconds) { mTime.Advance(iSeconds); }

    lua_State* State() { return mLua->GetState(); }

    // The global's text, or "<nil>" / "<type>" when it is not a string or number.
    std::string Global(const char* iName)
    {
        lua_State* L = State();
        lua_getglobal(L, iName);
        std::string text;
        if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        {
            size_t length = 0;
            const char* data = lua_tolstring(L, -1, &length);
            text.assign(data, length);
        }
        else
        {
            text = std::string("<") + luaL_typename(L, -1) + ">";
        }
        lua_pop(L, 1);
        return text;
    }

    // Runs a text that must succeed; the panics say why it did not.
    void Run(const std::string& iCode)
    {
        const size_t before = mPanics.Messages().size();
        EXPECT_TRUE(mLua->Execute(iCode)) << iCode << "\n" << LastPanic();
        EXPECT_EQ(mPanics.Messages().size(), before) << LastPanic();
    }

    std::string LastPanic()
    {
        auto messages = mPanics.Messages();
        return messages.empty() ? std::string("(no panic)") : messages.back();
    }

    CPanicCapture mPanics;
    CManualTime mTime;
    std::unique_ptr<CLuaMan> mLua;
};

} // namespace Engine::Test
