// Speed of persisting and rebuilding a large script state: 20000 entities of a dozen fields with nested
// tables (about 300000 table entries) and 5000 closures sharing upvalues, with the globals as permanents.

#include "Persist.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <string>

namespace
{

// The two functions of a group share the upvalue count, and the first 5000 entities spread their
// closures over the 50 groups, 100 to each. Each onUse also captures the entity that holds it, so
// the data contains cycles and shared values, not just a tree.
constexpr const char* kWorld = R"(
    local world = {entities = {}, groups = {}}
    for g = 1, 50 do
        local count = 0
        world.groups[g] = {bump = function(n) count = count + n end, total = function() return count end}
    end
    for i = 1, 20000 do
        local e = {id = i, name = "entity" .. i, x = i * 0.5, y = -i, visible = i % 2 == 0,
                   tags = {"npc", "level" .. (i % 10), i}, stats = {hp = 100, mp = i % 37, speed = 1.25},
                   pos = {i, i + 1}, kind = "walker"}
        if i <= 5000 then
            local group = world.groups[i % 50 + 1]
            e.onUse = function(amount) group.bump(amount) return e.id end
        end
        world.entities[i] = e
    end
    return world)";

class CWorld
{
public:
    // Leaves exactly three values on the stack, at the positions named by kByValue, kByName and
    // kRoot. The globals are gathered before the script runs, and its world is a local, so the
    // world itself is not among the permanents.
    CWorld()
    {
        mState = luaL_newstate();
        luaL_openlibs(mState);
        // Permanents value -> name and name -> value, both from the globals.
        lua_newtable(mState);
        lua_newtable(mState);
        lua_pushnil(mState);
        while (lua_next(mState, LUA_GLOBALSINDEX))
        {
            // The stack ends in key, value. Two copies of that pair go into table 2 as name to
            // value; the next two pushes reverse the pair for table 1. The final pop removes the
            // value but keeps the key, which lua_next needs to go on.
            lua_pushvalue(mState, -2);
            lua_pushvalue(mState, -2);
            lua_rawset(mState, 2);
            lua_pushvalue(mState, -1);
            lua_pushvalue(mState, -3);
            lua_rawset(mState, 1);
            lua_pop(mState, 1);
        }
        // On success the returned world lands at index 3. On failure the error message is there
        // instead, so callers must check mError before they use kRoot.
        if (luaL_dostring(mState, kWorld) != 0)
            mError = lua_tostring(mState, -1);
    }
    ~CWorld() { lua_close(mState); }

    lua_State* mState;
    std::string mError;
};

constexpr int kByValue = 1;
constexpr int kByName = 2;
constexpr int kRoot = 3;

void BM_Persist(benchmark::State& ioState)
{
    CWorld world;
    if (!world.mError.empty())
    {
        ioState.SkipWithError(world.mError.c_str());
        return;
    }
    std::string bytes, error;
    for (auto _ : ioState)
    {
        if (!Persist::Persist(world.mState, kByValue, kRoot, bytes, error))
        {
            ioState.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    // Uses the size from the last pass for all of them, as the same unchanged world is written
    // each time.
    ioState.SetBytesProcessed(static_cast<int64_t>(ioState.iterations()) *
                              static_cast<int64_t>(bytes.size()));
    ioState.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Persist)->Unit(benchmark::kMillisecond);

void BM_Unpersist(benchmark::State& ioState)
{
    CWorld world;
    std::string bytes, error;
    // The order matters: after a failed script, index 3 holds a message and not the world, so
    // Persist must not run. The bytes are made once, outside the timed loop.
    if (!world.mError.empty() || !Persist::Persist(world.mState, kByValue, kRoot, bytes, error))
    {
        ioState.SkipWithError(world.mError.empty() ? error.c_str() : world.mError.c_str());
        return;
    }
    for (auto _ : ioState)
    {
        if (!Persist::Unpersist(world.mState, kByName, bytes.data(), bytes.size(), error))
        {
            ioState.SkipWithError(error.c_str());
            return;
        }
        // A successful Unpersist leaves the rebuilt world on the stack. Popping it keeps the stack
        // from growing with each pass and lets the collector reclaim the copy.
        lua_pop(world.mState, 1);
    }
    ioState.SetBytesProcessed(static_cast<int64_t>(ioState.iterations()) *
                              static_cast<int64_t>(bytes.size()));
    ioState.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_Unpersist)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
