#pragma once
// The `sprite` script library: the sprite operations on objects of locations, found by ID in the
// level manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CSpriteLib
{
public:
    static constexpr const char* kName = "sprite";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();
};

} // namespace Engine
