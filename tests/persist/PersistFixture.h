#pragma once
// Two Lua states, as a saved game sees them: values are persisted in the source state with the globals
// as permanents (value -> name) and rebuilt in a fresh target state (name -> value).

#include "Persist.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstdint>
#include <string>

namespace Engine::Test
{

class CPersistFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mSource = luaL_newstate();
        mTarget = luaL_newstate();
        ASSERT_NE(mSource, nullptr);
        ASSERT_NE(mTarget, nullptr);
        luaL_openlibs(mSource);
        luaL_openlibs(mTarget);
    }

    void TearDown() override
    {
        if (mSource)
            lua_close(mSource);
        if (mTarget)
            lua_close(mTarget);
    }

    // Runs a chunk and leaves its one result on the stack.
    static void Run(lua_State* iState, const std::string& iCode)
    {
        ASSERT_EQ(luaL_loadstring(iState, iCode.c_str()), 0) << lua_tostring(iState, -1);
        ASSERT_EQ(lua_pcall(iState, 0, 1, 0), 0) << lua_tostring(iState, -1);
    }

    // The globals as value -> name.
    static void PushPermanentsByValue(lua_State* iState)
    {
        lua_newtable(iState);
        lua_pushnil(iState);
        while (lua_next(iState, LUA_GLOBALSINDEX))
        {
            lua_pushvalue(iState, -2);
            lua_rawset(iState, -4);
        }
    }

    // The globals as name -> value.
    static void PushPermanentsByName(lua_State* iState)
    {
        lua_newtable(iState);
        lua_pushnil(iState);
        while (lua_next(iState, LUA_GLOBALSINDEX))
        {
            lua_pushvalue(iState, -2);
            lua_insert(iState, -2);
            lua_rawset(iState, -4);
        }
    }

    // Persists the value on top of the source stack (left there) with the globals as permanents.
    bool PersistTop(std::string& oBytes, std::string& oError)
    {
        const int top = lua_gettop(mSource);
        PushPermanentsByValue(mSource);
        const bool ok = Persist::Persist(mSource, -1, -2, oBytes, oError);
        EXPECT_EQ(lua_gettop(mSource), top + 1) << "persisting changed the stack";
        lua_pop(mSource, 1);
        return ok;
    }

    // Rebuilds bytes in the target state; on success the value is on top.
    bool UnpersistIntoTarget(const std::string& iBytes, std::string& oError)
    {
        const int top = lua_gettop(mTarget);
        PushPermanentsByName(mTarget);
        const bool ok = Persist::Unpersist(mTarget, -1, iBytes.data(), iBytes.size(), oError);
        EXPECT_EQ(lua_gettop(mTarget), top + (ok ? 2 : 1)) << "unpersisting left a wrong stack";
        if (ok)
            lua_remove(mTarget, -2);
        else
            lua_pop(mTarget, 1);
        return ok;
    }

    // Calls a check chunk with the value on top of the stack (popped). The chunk returns true, or a text
    // saying what is wrong; the result is "" when it passed.
    static std::string Check(lua_State* iState, const std::string& iCheck)
    {
        if (luaL_loadstring(iState, iCheck.c_str()) != 0)
        {
            std::string error = lua_tostring(iState, -1);
            lua_pop(iState, 2);
            return error;
        }
        lua_insert(iState, -2);
        if (lua_pcall(iState, 1, 1, 0) != 0)
        {
            std::string error = lua_tostring(iState, -1);
            lua_pop(iState, 1);
            return error;
        }
        std::string result;
        if (lua_type(iState, -1) == LUA_TSTRING)
            result = lua_tostring(iState, -1);
        else if (lua_type(iState, -1) != LUA_TBOOLEAN || !lua_toboolean(iState, -1))
            result = "check did not return true";
        lua_pop(iState, 1);
        return result;
    }

    lua_State* mSource = nullptr;
    lua_State* mTarget = nullptr;
};

// A blob around a hand-made body: header with magic, version, length and the checksum computed here
// (bitwise CRC-32, independent of the library's).
inline uint32_t TestCrc32(const std::string& iData)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : iData)
    {
        crc ^= c;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline std::string U32(uint32_t iValue)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>(iValue >> (8 * i));
    return bytes;
}

inline std::string Varint(uint32_t iValue)
{
    std::string bytes;
    do
    {
        unsigned char byte = iValue & 0x7f;
        iValue >>= 7;
        bytes += static_cast<char>(iValue ? byte | 0x80 : byte);
    } while (iValue);
    return bytes;
}

inline std::string Blob(const std::string& iBody)
{
    return std::string("QLST") + std::string("\x01\x00\x00\x00", 4) +
           U32(static_cast<uint32_t>(iBody.size())) + U32(TestCrc32(iBody)) + iBody;
}

} // namespace Engine::Test
