#pragma once
// The persisted Lua value reader as the fuzzers drive it: a fresh Lua state per input with the globals
// as permanents, and a function loader that never hands bytes to LuaJIT's bytecode loader (which is not
// safe on crafted bytes). It reads the upvalue count the dump declares and returns a fresh closure with
// that many upvalues built from source text, so the fuzzers explore the reader around function bodies
// (upvalues, sharing, environments) instead of LuaJIT.

#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>

#include "Persist.h"

namespace Engine::Fuzz
{

// LuaJIT's limit on upvalues per function.
constexpr int kMaxUpvalues = 60;

inline bool ReadUleb128(const unsigned char*& ioAt, const unsigned char* iEnd, uint32_t& oValue)
{
    oValue = 0;
    for (int shift = 0; shift < 35 && ioAt < iEnd; shift += 7)
    {
        const unsigned char byte = *ioAt++;
        oValue |= static_cast<uint32_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

// The upvalue count of a dump's main function (the last prototype), or -1 when the dump's outline does
// not hold together: header, flags, chunk name unless stripped, then length-prefixed prototypes ending
// in a zero length.
inline int DumpUpvalueCount(const unsigned char* iCode, size_t iLength)
{
    const unsigned char* at = iCode + 4;
    const unsigned char* end = iCode + iLength;
    uint32_t flags, length;
    if (iLength < 5 || !ReadUleb128(at, end, flags))
        return -1;
    if (!(flags & 2))
    {
        if (!ReadUleb128(at, end, length) || length > size_t(end - at))
            return -1;
        at += length;
    }
    int upvalues = -1;
    while (ReadUleb128(at, end, length))
    {
        if (length == 0)
            return upvalues;
        if (length < 4 || length > size_t(end - at))
            return -1;
        upvalues = at[3];
        at += length;
    }
    return -1;
}

inline int OpaqueFunctionLoader(lua_State* iState, const char* iCode, size_t iLength)
{
    int upvalues = DumpUpvalueCount(reinterpret_cast<const unsigned char*>(iCode), iLength);
    // Any other blob still loads, so mutated functions keep reaching the upvalue and environment reads.
    if (upvalues < 0)
        upvalues = static_cast<int>(iLength % 4);
    if (upvalues > kMaxUpvalues)
    {
        lua_pushliteral(iState, "too many upvalues");
        return 1;
    }
    std::string names;
    for (int i = 1; i <= upvalues; ++i)
        names += (i > 1 ? ",u" : "u") + std::to_string(i);
    const std::string source = upvalues == 0
                                   ? "return function() end"
                                   : "local " + names + " return function() return " + names + " end";
    if (luaL_loadstring(iState, source.c_str()) != 0)
        return 1;
    return lua_pcall(iState, 0, 1, 0);
}

// The globals as name -> value (iByName) or value -> name, on top of the stack.
inline void PushGlobals(lua_State* iState, bool iByName)
{
    lua_newtable(iState);
    lua_pushnil(iState);
    while (lua_next(iState, LUA_GLOBALSINDEX))
    {
        lua_pushvalue(iState, -2);
        if (iByName)
            lua_insert(iState, -2);
        lua_rawset(iState, -4);
    }
}

// Unpersists the blob; when that succeeds, the value must persist again and read back.
inline void UnpersistBlob(const void* iData, size_t iSize)
{
    lua_State* state = luaL_newstate();
    if (!state)
        return;
    luaL_openlibs(state);
    PushGlobals(state, true);
    std::string error;
    if (Persist::Unpersist(state, 1, iData, iSize, error))
    {
        if (lua_gettop(state) != 2)
            __builtin_trap();
        PushGlobals(state, false);
        std::string bytes;
        if (!Persist::Persist(state, 3, 2, bytes, error))
            __builtin_trap();
        if (!Persist::Unpersist(state, 1, bytes.data(), bytes.size(), error))
            __builtin_trap();
    }
    else if (lua_gettop(state) != 1 || error.empty())
        __builtin_trap();
    lua_close(state);
}

} // namespace Engine::Fuzz
