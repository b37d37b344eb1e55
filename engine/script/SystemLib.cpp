/*
 * Lets Lua scripts quit the application, read the locale, query and change the video mode, and
 * handle the player's settings. Lua reaches the functions through one table. Apart from the two
 * cursor calls, which go straight on to the cursor library, a function checks its argument count,
 * fetches the manager it needs and forwards the request, keeping no state here. Without an
 * application, locale manager or renderer the result is empty, zero, false or no action, while the
 * calls that need a profile raise a script error.
 */
#include "script/SystemLib.h"

#include <lua.hpp>

#include "app/Application.h"
#include "app/ConfigMan.h"
#include "platform/Screen.h"
#include "render/Renderer.h"
#include "script/CursorLib.h"
#include "script/ScriptArgs.h"
#include "text/LocaleMan.h"

namespace Engine
{

namespace
{

// A new function needs an entry before the closing null pair, because registration stops there.
const luaL_Reg kFunctions[] = {
    {"exit", &CSystemLib::exit},
    {"getLocale", &CSystemLib::getLocale},
    {"getDesktopResolution", &CSystemLib::getDesktopResolution},
    {"getWindowResolution", &CSystemLib::getWindowResolution},
    {"setWindowResolution", &CSystemLib::setWindowResolution},
    {"isFullScreenMode", &CSystemLib::isFullScreenMode},
    {"setFullScreenMode", &CSystemLib::setFullScreenMode},
    {"isUseSystemCursor", &CSystemLib::isUseSystemCursor},
    {"setUseSystemCursor", &CSystemLib::setUseSystemCursor},
    {"isSettingsExists", &CSystemLib::isSettingsExists},
    {"saveSettings", &CSystemLib::saveSettings},
    {"loadSettings", &CSystemLib::loadSettings},
    {"resetSettings", &CSystemLib::resetSettings},
    {nullptr, nullptr},
};

// Width goes on the stack first, so a script receives it as the first result. The 2 is the result
// count a Lua C function must return.
int PushSize(lua_State* L, int32_t iWidth, int32_t iHeight)
{
    lua_pushnumber(L, iWidth);
    lua_pushnumber(L, iHeight);
    return 2;
}

// The settings that live in the current profile's folder need one.
[[noreturn]] void NoProfile(lua_State* L, const char* iOperation)
{
    // Fail does not return, which the [[noreturn]] mark relies on: the callers go on as if their
    // check had passed and have no return of their own after this call.
    CScriptArgs::Fail(L, CSystemLib::kName, iOperation, "Profile does not exists");
}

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
    // Lua copies the bytes, so the local string may end with this function.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int CSystemLib::getDesktopResolution(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CRenderer* renderer = CRenderer::Instance();
    CScreen* screen = renderer ? renderer->GetScreen() : nullptr;
    return screen ? PushSize(L, screen->GetWidth(), screen->GetHeight()) : PushSize(L, 0, 0);
}

int CSystemLib::getWindowResolution(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CRenderer* renderer = CRenderer::Instance();
    return renderer ? PushSize(L, renderer->GetVideoSize().width, renderer->GetVideoSize().height)
                    : PushSize(L, 0, 0);
}

int CSystemLib::setWindowResolution(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    const int32_t width = CScriptArgs::IntOr(L, 1, 0);
    const int32_t height = CScriptArgs::IntOr(L, 2, 0);
    // The check comes before the renderer lookup, so a bad size raises an error even when there is
    // no renderer. The 0 defaults make an argument that gives no number fail here too. For
    // example, 16384 by 1 passes, while 16385 by 1 and 0 by 600 are refused.
    if (width < 1 || height < 1 || width > kMaxResolution || height > kMaxResolution)
        CScriptArgs::Fail(L, kName, "Engine::CSystemLib::setWindowResolution", "invalid resolution");
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->ChangeVideoMode({width, height}, renderer->IsFullscreen());
    return 0;
}

int CSystemLib::isFullScreenMode(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CRenderer* renderer = CRenderer::Instance();
    lua_pushboolean(L, renderer && renderer->IsFullscreen());
    return 1;
}

// A mode change needs both a size and a flag, so the renderer's requested size is handed back
// along with the new flag. That is a different query from the video size getWindowResolution
// reports.
int CSystemLib::setFullScreenMode(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->ChangeVideoMode(renderer->GetRequestedSize(), CScriptArgs::BoolOr(L, 1, false));
    return 0;
}

int CSystemLib::isUseSystemCursor(lua_State* L)
{
    return CCursorLib::IsUseSystemCursor(L, kName, "Engine::CSystemLib::isUseSystemCursor");
}

int CSystemLib::setUseSystemCursor(lua_State* L)
{
    return CCursorLib::SetUseSystemCursor(L, kName, "Engine::CSystemLib::setUseSystemCursor");
}

int CSystemLib::isSettingsExists(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CConfigMan* config = CConfigMan::Instance();
    bool exists = false;
    // The answer comes back through exists, while the return value says whether the question could
    // be asked at all. Settings that are simply absent therefore give false, and only a failed
    // query raises the error.
    if (!config || !config->ProfileSettingsExist(exists))
        NoProfile(L, "Engine::CSystemLib::isSettingsExists");
    lua_pushboolean(L, exists);
    return 1;
}

int CSystemLib::saveSettings(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CConfigMan* config = CConfigMan::Instance();
    if (!config || !config->SaveProfileSettings())
        NoProfile(L, "Engine::CSystemLib::saveSettings");
    return 0;
}

int CSystemLib::loadSettings(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CConfigMan* config = CConfigMan::Instance();
    if (!config || !config->LoadProfileSettings())
        NoProfile(L, "Engine::CSystemLib::loadSettings");
    return 0;
}

// Unlike saving and loading, this checks no result and raises no profile error; without a
// configuration manager it does nothing.
int CSystemLib::resetSettings(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CConfigMan* config = CConfigMan::Instance())
        config->ResetSettings();
    return 0;
}

} // namespace Engine
