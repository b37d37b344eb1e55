#include "script/SystemLib.h"

#include <lua.hpp>

#include "app/Application.h"
#include "script/ScriptArgs.h"
#include "text/LocaleMan.h"

namespace Engine
{

namespace
{

const luaL_Reg kFunctions[] = {
    {"exit", &CSystemLib::exit},
    {"getLocale", &CSystemLib::getLocale},
    {nullptr, nullptr},
};

} // namespace

const luaL_Reg* CSystemLib::GetFunctions()
{
    return kFunctions;
}

int CSystemLib::exit(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CApplication* application = CApplication::Instance())
        application->Quit();
    return 0;
}

int CSystemLib::getLocale(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLocaleMan* locales = CLocaleMan::Instance();
    const std::string name = locales ? locales->GetLocaleName() : std::string();
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

} // namespace Engine
