#pragma once
// The `layoutWindow` script library: the grid settings and items of GUI layout windows, found by ID in
// the GUI manager's registry.
//
// scrollToItem (id, itemId, fromLocation, duration): itemId is the ID of the object the item was copied
// from, in the location ID space when fromLocation is true, else in the GUI ID space; an unknown item
// raises "item not found". A temporary "scroll_position" animation named "tmp" then moves the view the
// least that shows the whole item (its top-left corner when it is larger than the view), never past the
// content's edges; an item already in view leaves the position as it is.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CLayoutWindowLib
{
public:
    static constexpr const char* kName = "layoutWindow";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // GUI objects: the GUI manager's registry.
    static CRegistry& GetRegistry();

    static int getVerticalLayout(lua_State* L);
    static int setVerticalLayout(lua_State* L);
    static int getRowSize(lua_State* L);
    static int setRowSize(lua_State* L);
    static int getItemSize(lua_State* L);
    static int setItemSize(lua_State* L);
    static int getItemOffset(lua_State* L);
    static int setItemOffset(lua_State* L);
    static int getContentOffset(lua_State* L);
    static int setContentOffset(lua_State* L);
    static int clearItems(lua_State* L);
    static int getItemsCount(lua_State* L);
    static int scrollToItem(lua_State* L);
};

} // namespace Engine
