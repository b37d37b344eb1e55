#pragma once
// The `control` script library: whether a GUI control is enabled. The control is found by ID in the GUI
// manager's registry; `controlLocation` offers the same for controls in locations.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CGameObject;
class CRegistry;

class CControlLib
{
public:
    static constexpr const char* kName = "control";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // GUI objects: the GUI manager's registry.
    static CRegistry& GetRegistry();

    static int getEnabled(lua_State* L);
    static int setEnabled(lua_State* L);

    // What both control libraries do once they found their target (null when there is none; an object
    // that is no control counts as none); iOperation is the front end's qualified function name.
    static int GetEnabled(const char* iLibrary, const char* iOperation, CGameObject* iObject, lua_State* L);
    static int SetEnabled(const char* iLibrary, const char* iOperation, CGameObject* iObject, lua_State* L);
};

} // namespace Engine
