#pragma once
// The `polygon` script library: the colour of polygons, found by ID in the level manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CPolygonLib
{
public:
    static constexpr const char* kName = "polygon";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();
};

} // namespace Engine
