// Lua state persistence: turns a Lua value (tables, closures with their upvalues and environments, and
// everything they reach) into bytes and back, with a table of permanents standing in for values that
// cannot be written (C functions, library tables). The byte format is described in FORMAT.md.
#pragma once

#include <cstddef>
#include <string>

struct lua_State;

namespace Persist
{

// Writes the value at iValue. iPermanents is a table mapping value -> name (a string, number or
// boolean); a table, function, coroutine or userdata found there is written as its name. On failure
// oError names the path of the offending value, e.g. "inventory.onUse: C function not among permanents".
// The Lua stack is left as it was either way; no Lua error escapes.
bool Persist(lua_State* iState, int iPermanents, int iValue, std::string& oBytes, std::string& oError);

// Rebuilds a value written by Persist. iPermanents maps name -> value. On success the value is pushed
// (stack + 1); on failure nothing is pushed, oError says why, and no Lua error escapes.
bool Unpersist(lua_State* iState, int iPermanents, const void* iData, size_t iSize, std::string& oError);

// Turns one function's bytecode string into a function on the stack, or pushes an error message and
// returns non-zero (luaL_loadbufferx's contract). The default loads binary chunks only (mode "b").
using FunctionLoader = int (*)(lua_State* iState, const char* iCode, size_t iLength);

// Replaces the loader Unpersist uses; null restores the default. Only the fuzz harnesses set one: LuaJIT's
// bytecode loader is not safe on crafted bytes, so to keep finding faults in this reader rather than in
// LuaJIT they treat the bytecode as opaque. Not thread-safe; set it before any Unpersist runs.
void SetFunctionLoader(FunctionLoader iLoader);

} // namespace Persist
