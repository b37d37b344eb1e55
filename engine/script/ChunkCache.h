#pragma once
// Compiled handler texts kept by their text, so a handler that runs every frame is compiled once.
// Loading through the cache behaves as compiling the text afresh: same chunk name, same errors.

#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

struct lua_State;

namespace Engine
{

class CChunkCache
{
public:
    // Bounds that keep texts built at run time (handlers with an argument placed in them) from
    // piling up; the least recently used chunk goes first.
    static constexpr size_t kMaxEntries = 1024;
    static constexpr size_t kMaxBytes = 4u << 20;

    CChunkCache() = default;
    CChunkCache(const CChunkCache&) = delete;
    CChunkCache& operator=(const CChunkCache&) = delete;

    // As luaL_loadbuffer with the text as its own chunk name, text only: pushes the chunk and returns 0,
    // or pushes the error message and returns the error code. A failed compile is not kept.
    int Load(lua_State* iState, std::string_view iCode);

    // Forgets every chunk; called when the state they live in goes away (its references go with it).
    void Clear();

    size_t GetCount() const { return mEntries.size(); }

private:
    struct CEntry
    {
        int reference;
        std::list<std::string>::iterator order;
    };

    void Evict(lua_State* iState);

    // Most recently used first.
    std::list<std::string> mOrder;
    std::unordered_map<std::string_view, CEntry> mEntries;
    size_t mBytes = 0;
};

} // namespace Engine
