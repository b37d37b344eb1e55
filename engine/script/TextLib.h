#pragma once
// The `text` script library: the text control operations on text controls in locations, found by ID
// in the level manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CTextLib
{
public:
    static constexpr const char* kName = "text";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();
};

} // namespace Engine
