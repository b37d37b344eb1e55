#include "script/ChunkCache.h"

#include <lua.hpp>

namespace Engine
{

int CChunkCache::Load(lua_State* iState, std::string_view iCode)
{
    auto found = mEntries.find(iCode);
    if (found != mEntries.end())
    {
        mOrder.splice(mOrder.begin(), mOrder, found->second.order);
        lua_rawgeti(iState, LUA_REGISTRYINDEX, found->second.reference);
        // A fresh compile takes the current globals as its environment; a handler that called setfenv
        // on itself must not carry that into its next run.
        lua_pushvalue(iState, LUA_GLOBALSINDEX);
        lua_setfenv(iState, -2);
        return 0;
    }

    // The text itself names the chunk, so messages start with the handler's first line. Text only:
    // handler texts come from descriptions and saved states, and bytecode must never reach the loader.
    const std::string name(iCode);
    const int status = luaL_loadbufferx(iState, iCode.data(), iCode.size(), name.c_str(), "t");
    if (status != 0)
        return status;

    if (iCode.size() > kMaxBytes)
        return 0;
    lua_pushvalue(iState, -1);
    const int reference = luaL_ref(iState, LUA_REGISTRYINDEX);
    if (reference == LUA_REFNIL || reference == LUA_NOREF)
        return 0;
    mOrder.push_front(name);
    mEntries.emplace(std::string_view(mOrder.front()), CEntry{reference, mOrder.begin()});
    mBytes += iCode.size();
    Evict(iState);
    return 0;
}

void CChunkCache::Evict(lua_State* iState)
{
    while (!mOrder.empty() && (mEntries.size() > kMaxEntries || mBytes > kMaxBytes))
    {
        const std::string& oldest = mOrder.back();
        auto found = mEntries.find(oldest);
        // A chunk that is running stays alive on the Lua stack; only the cache lets go of it.
        luaL_unref(iState, LUA_REGISTRYINDEX, found->second.reference);
        mBytes -= oldest.size();
        mEntries.erase(found);
        mOrder.pop_back();
    }
}

void CChunkCache::Clear()
{
    mEntries.clear();
    mOrder.clear();
    mBytes = 0;
}

} // namespace Engine
