#pragma once
// The `system` script library: the application as a whole (quitting, the locale), the desktop and the
// window's video mode, the system cursor and the player's settings.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CSystemLib
{
public:
    static constexpr const char* kName = "system";
    // The largest window side scripts may ask for; larger sizes overflow the window's arithmetic.
    static constexpr int kMaxResolution = 16384;

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // exit (): asks the application to quit.
    static int exit(lua_State* L);
    // getLocale (): the current locale's name.
    static int getLocale(lua_State* L);
    // getDesktopResolution (): width, height of the desktop.
    static int getDesktopResolution(lua_State* L);
    // getWindowResolution (): width, height of the window's video mode.
    static int getWindowResolution(lua_State* L);
    // setWindowResolution (width, height): both 1..kMaxResolution; the full-screen choice stays.
    static int setWindowResolution(lua_State* L);
    static int isFullScreenMode(lua_State* L);
    // setFullScreenMode (flag): the resolution asked for last stays.
    static int setFullScreenMode(lua_State* L);
    // isUseSystemCursor (), setUseSystemCursor (flag): as the `cursor` library's.
    static int isUseSystemCursor(lua_State* L);
    static int setUseSystemCursor(lua_State* L);
    static int isSettingsExists(lua_State* L);
    static int saveSettings(lua_State* L);
    static int loadSettings(lua_State* L);
    static int resetSettings(lua_State* L);
};

} // namespace Engine
