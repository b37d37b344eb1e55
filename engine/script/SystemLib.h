#pragma once
// The `system` script library: the application as a whole (quitting, the locale).

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CSystemLib
{
public:
    static constexpr const char* kName = "system";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // exit (): asks the application to quit.
    static int exit(lua_State* L);
    // getLocale (): the current locale's name.
    static int getLocale(lua_State* L);
};

} // namespace Engine
