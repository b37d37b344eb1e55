#pragma once
// The `object` script library: the functions scripts use on objects of locations, found by ID in the
// level manager's registry and handed to the shared object operations.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CObjectLib
{
public:
    static constexpr const char* kName = "object";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // The level manager's object registry; an empty one while there is no level manager.
    static CRegistry& GetRegistry();

    // Puts object.setPosition's common call (an ID and two numbers) on a path that compiled scripts
    // reach without the Lua stack, where the state offers it; every other call goes on as before.
    static void InstallFastCalls(lua_State* L);
    // That path: 0 when the object was moved, 1 when the call is for the full function to make (a kind
    // of its own, children, an unknown ID), which also raises its errors.
    static int SetPositionDirect(double iId, double iX, double iY) noexcept;

    static int delete_(lua_State* L);
    static int unlink(lua_State* L);
    static int isUnderCursor(lua_State* L);
};

} // namespace Engine
