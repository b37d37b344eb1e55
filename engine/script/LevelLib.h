#pragma once
// The `level` script library: loading and unloading levels through the level manager, the level's name
// and the loader screen a saved state records, and the level's transitions and fades.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CLevelLib
{
public:
    static constexpr const char* kName = "level";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // load (name [, startLocation]): loads "Levels/<name>"; a non-empty start location replaces the
    // level's own.
    static int load(lua_State* L);
    // unload (): drops the current level.
    static int unload(lua_State* L);
    static int getCurrentName(lua_State* L);
    static int setCurrentName(lua_State* L);
    // The selected loader screen's name, empty when none; setting an unknown name selects none.
    static int getLoaderScreen(lua_State* L);
    static int setLoaderScreen(lua_State* L);
    // alphaObjectTransition (fromId, toId, duration [, backward])
    static int alphaObjectTransition(lua_State* L);
    // moveObjectTransition (fromId, toId, nine numbers [, backward])
    static int moveObjectTransition(lua_State* L);
    // fadeIn (duration), fadeOut (duration)
    static int fadeIn(lua_State* L);
    static int fadeOut(lua_State* L);
};

} // namespace Engine
