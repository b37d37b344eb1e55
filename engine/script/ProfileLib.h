#pragma once
// The `profile` script library: the players' profiles (which exist, creating, deleting, the current one)
// and the current profile's key-value store. Profile names are UTF-8 texts on the script side.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CProfileLib
{
public:
    static constexpr const char* kName = "profile";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // exists (name) → whether a profile has that display name.
    static int exists(lua_State* L);
    // create (name), delete (name): raise an error when the manager refuses.
    static int create(lua_State* L);
    static int delete_(lua_State* L);
    // save (), load () → whether the list was written / read whole.
    static int save(lua_State* L);
    static int load(lua_State* L);
    // clear (): deletes every profile.
    static int clear(lua_State* L);
    // getCurrent () → the current profile's name, nil without one.
    static int getCurrent(lua_State* L);
    // setCurrent (name): a name no profile has leaves no profile current.
    static int setCurrent(lua_State* L);
    static int getCount(lua_State* L);
    // getDirectoryName (index), getDisplayName (index): of the profile at the 0-based index.
    static int getDirectoryName(lua_State* L);
    static int getDisplayName(lua_State* L);
    // The current profile's values: containsValue (key) → boolean, getValue (key) → text ("" when not
    // set), setValue (key, value), deleteValue (key), clearValues ().
    static int containsValue(lua_State* L);
    static int getValue(lua_State* L);
    static int setValue(lua_State* L);
    static int deleteValue(lua_State* L);
    static int clearValues(lua_State* L);
};

} // namespace Engine
