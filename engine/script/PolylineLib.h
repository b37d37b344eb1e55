#pragma once
// The `polyline` script library: the colour and the points of polylines, found by ID in the level manager's
// registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CPolylineLib
{
public:
    static constexpr const char* kName = "polyline";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();
};

} // namespace Engine
