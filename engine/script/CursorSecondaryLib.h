#pragma once
// The `cursor.secondary` script library: the second drawn pointer, which only scripts set (an item carried
// under the mouse).

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CCursorSecondaryLib
{
public:
    static constexpr const char* kName = "cursor.secondary";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // isStandard () → whether the pointer's object is one of the game cursors.
    static int isStandard(lua_State* L);
    // setStandard (name): the game cursor of that name.
    static int setStandard(lua_State* L);
    // setFromLocation (id), setFromGUI (id): a location or GUI object as the pointer.
    static int setFromLocation(lua_State* L);
    static int setFromGUI(lua_State* L);
    // reset (): no pointer; the object it showed gets its position and visibility back.
    static int reset(lua_State* L);
    static int isVisible(lua_State* L);
    static int setVisible(lua_State* L);
    // getIDFromLocation (), getIDFromGUI () → the object's ID in that registry, -1 when not registered
    // there.
    static int getIDFromLocation(lua_State* L);
    static int getIDFromGUI(lua_State* L);
    // getName () → the object's name, "" for none.
    static int getName(lua_State* L);
    // getAnimationByName (name) → the ID of the object's declared animation of that name.
    static int getAnimationByName(lua_State* L);
};

} // namespace Engine
