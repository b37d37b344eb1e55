#pragma once
// The `cursor.primary` script library: the player's pointer. Most functions take an optional last flag
// choosing the reference they act on: the default cursor (true) or the one scripts set (false, absent).

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CCursorPrimaryLib
{
public:
    static constexpr const char* kName = "cursor.primary";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // isStandard ([flag]) → whether the reference is one of the game cursors.
    static int isStandard(lua_State* L);
    // setStandard (name [, flag]): the game cursor of that name.
    static int setStandard(lua_State* L);
    // setFromLocation (id [, flag]), setFromGUI (id [, flag]): a location or GUI object as the cursor.
    static int setFromLocation(lua_State* L);
    static int setFromGUI(lua_State* L);
    // reset ([flag]): no object; the slot falls back to its next candidate.
    static int reset(lua_State* L);
    static int isVisible(lua_State* L);
    static int setVisible(lua_State* L);
    // getIDFromLocation ([flag]), getIDFromGUI ([flag]) → the reference's ID in that registry, -1 when it
    // is not registered there.
    static int getIDFromLocation(lua_State* L);
    static int getIDFromGUI(lua_State* L);
    // getName ([flag]) → the reference's name, "" for none.
    static int getName(lua_State* L);
    // getCurrentName () → the name of the object the pointer shows, "" for none.
    static int getCurrentName(lua_State* L);
    // getAnimationByName (name [, flag]) → the ID of the reference's declared animation of that name.
    static int getAnimationByName(lua_State* L);
    // isLocked (), lock (), unlock (): while locked the pointer keeps the hovered object's cursor.
    static int isLocked(lua_State* L);
    static int lock(lua_State* L);
    static int unlock(lua_State* L);
};

} // namespace Engine
