#pragma once
// The `controlLocation` script library: whether a control in a location is enabled, found by ID in the
// level manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CControlLocationLib
{
public:
    static constexpr const char* kName = "controlLocation";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();

    static int getEnabled(lua_State* L);
    static int setEnabled(lua_State* L);
};

} // namespace Engine
