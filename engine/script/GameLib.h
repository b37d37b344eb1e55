#pragma once
// The `game` script library: saved states, the pause, the application's hook texts, the frame delay and
// a debugging print of the objects under the cursor.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CGameLib
{
public:
    static constexpr const char* kName = "game";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // saveState (name) / loadState (name): carried out by the saved-state manager later in the frame.
    static int saveState(lua_State* L);
    static int loadState(lua_State* L);
    static int isSaveExists(lua_State* L);
    static int deleteSave(lua_State* L);
    // getLoaderScreen (name): the loader screen a save records.
    static int getLoaderScreen(lua_State* L);
    static int isDeferredResourcesLoaded(lua_State* L);
    static int isPaused(lua_State* L);
    static int setPaused(lua_State* L);
    static int isActualPaused(lua_State* L);
    static int isActive(lua_State* L);
    static int getFrameDelay(lua_State* L);
    static int setFrameDelay(lua_State* L);
    static int printObjectsUnderCursor(lua_State* L);
    // The hook getters and setters share these, with the hook's name as an upvalue-free template.
    template <const char* iHook> static int getHook(lua_State* L);
    template <const char* iHook> static int setHook(lua_State* L);
};

} // namespace Engine
