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

    static int delete_(lua_State* L);
    static int unlink(lua_State* L);
    static int isUnderCursor(lua_State* L);
};

} // namespace Engine
