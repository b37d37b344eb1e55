#pragma once
// The `scrollableWindow` script library: the content size, scroll position and bars of GUI scrollable
// windows (layout windows included), found by ID in the GUI manager's registry.
//
// getShowScroll (id, which) / setShowScroll (id, which, flag): which is 0 for the horizontal bar and 1
// for the vertical one; any other value raises "invalid scroll bar index".
// getScrollSize (id) -> w, h: the view, the part of the window the content shows through.
// scroll (id, x0, y0, x1, y1, duration): a temporary animation of "scroll_position" named "tmp".

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CScrollableWindowLib
{
public:
    static constexpr const char* kName = "scrollableWindow";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // GUI objects: the GUI manager's registry.
    static CRegistry& GetRegistry();

    static int getContentSize(lua_State* L);
    static int setContentSize(lua_State* L);
    static int getScrollPosition(lua_State* L);
    static int setScrollPosition(lua_State* L);
    static int getScrollSize(lua_State* L);
    static int getShowScroll(lua_State* L);
    static int setShowScroll(lua_State* L);
    static int getScrollWidth(lua_State* L);
    static int setScrollWidth(lua_State* L);
    static int getScrollBtnSize(lua_State* L);
    static int setScrollBtnSize(lua_State* L);
    static int scroll(lua_State* L);
};

} // namespace Engine
