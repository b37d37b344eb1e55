#pragma once
// The `checkBox` script library: the checked state of a GUI check box, found by ID in the GUI manager's
// registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CCheckBoxLib
{
public:
    static constexpr const char* kName = "checkBox";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // GUI objects: the GUI manager's registry.
    static CRegistry& GetRegistry();

    static int getChecked(lua_State* L);
    static int setChecked(lua_State* L);
};

} // namespace Engine
