#pragma once
// The `gui` script library: the object and sprite operations on objects of GUI packs, found by ID in
// the GUI manager's registry, and what only the GUI manager answers (deleting, hover, the click queue,
// the keyboard focus).

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CGUILib
{
public:
    static constexpr const char* kName = "gui";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // GUI objects: the GUI manager's registry; an empty one while there is no GUI manager.
    static CRegistry& GetRegistry();

    static int delete_(lua_State* L);
    static int unlink(lua_State* L);
    static int isUnderCursor(lua_State* L);
    static int clearClickQueue(lua_State* L);
    static int deleteFromClickQueue(lua_State* L);
    static int setFocus(lua_State* L);
    static int resetFocus(lua_State* L);
};

} // namespace Engine
