#include "script/GUIPackLib.h"

#include <string>

#include <lua.hpp>

#include "game/GUIPack.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIMan.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

const luaL_Reg kFunctions[] = {
    {"getIDByName", &CGUIPackLib::getIDByName},
    {"getObjectIDByPath", &CGUIPackLib::getObjectIDByPath},
    {"load", &CGUIPackLib::load},
    {"unload", &CGUIPackLib::unload},
    {"bringToFront", &CGUIPackLib::bringToFront},
    {"sendToBack", &CGUIPackLib::sendToBack},
    {"getVisible", &CGUIPackLib::getVisible},
    {"setVisible", &CGUIPackLib::setVisible},
    {"getMouseTransparent", &CGUIPackLib::getMouseTransparent},
    {"setMouseTransparent", &CGUIPackLib::setMouseTransparent},
    {"getHintTextColor", &CGUIPackLib::getHintTextColor},
    {"setHintTextColor", &CGUIPackLib::setHintTextColor},
    {"getHintBackColor", &CGUIPackLib::getHintBackColor},
    {"setHintBackColor", &CGUIPackLib::setHintBackColor},
    {"getHintFont", &CGUIPackLib::getHintFont},
    {"setHintFont", &CGUIPackLib::setHintFont},
    {"isLoadResources", &CGUIPackLib::isLoadResources},
    {"isDeferredResourceLoading", &CGUIPackLib::isDeferredResourceLoading},
    {"preloadResources", &CGUIPackLib::preloadResources},
    {nullptr, nullptr},
};

// The pack whose ID is argument 1, or null.
CGUIPack* FindPack(lua_State* L)
{
    CGUIMan* gui = CGUIMan::Instance();
    return gui ? gui->FindPackById(static_cast<int32_t>(CScriptArgs::ReadId(L, 1))) : nullptr;
}

CGUIPack& NeedPack(lua_State* L, const char* iOperation)
{
    CGUIPack* pack = FindPack(L);
    if (!pack)
        CScriptArgs::Fail(L, CGUIPackLib::kName, iOperation, "GUI pack not found");
    return *pack;
}

// A registered pack always has its desktop; one without is no pack scripts can work on.
CGUIDesktop& NeedDesktop(lua_State* L, const char* iOperation)
{
    CGUIDesktop* desktop = NeedPack(L, iOperation).GetDesktop();
    if (!desktop)
        CScriptArgs::Fail(L, CGUIPackLib::kName, iOperation, "GUI pack not found");
    return *desktop;
}

int PushColor(lua_State* L, const CRGBA& iColor)
{
    lua_pushnumber(L, iColor.r);
    lua_pushnumber(L, iColor.g);
    lua_pushnumber(L, iColor.b);
    return 3;
}

// Red, green and blue from arguments 2 to 4; the alpha stays.
CRGBA ReadColor(lua_State* L, CRGBA iColor)
{
    iColor.r = CScriptArgs::ByteOr(L, 2, 0);
    iColor.g = CScriptArgs::ByteOr(L, 3, 0);
    iColor.b = CScriptArgs::ByteOr(L, 4, 0);
    return iColor;
}

} // namespace

const luaL_Reg* CGUIPackLib::GetFunctions()
{
    return kFunctions;
}

int CGUIPackLib::getIDByName(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIMan* gui = CGUIMan::Instance();
    CGUIPack* pack = gui ? gui->FindPackByName(CScriptArgs::TextOr(L, 1, std::string())) : nullptr;
    CScriptArgs::PushId(L, pack ? pack->GetId() : CRegistryObject::kNoId);
    return 1;
}

// The path is taken inside the pack, below its desktop ("panel/ok" of the pack whose desktop is "menu" is
// the object registered as "menu/panel/ok").
int CGUIPackLib::getObjectIDByPath(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    CGUIPack* pack = FindPack(L);
    CGUIDesktop* desktop = pack ? pack->GetDesktop() : nullptr;
    CGameObject* object = nullptr;
    if (desktop)
        object = CGUIMan::Instance()->GetObjectRegistry().FindByName<CGameObject>(
            desktop->GetPath() + "/" + CScriptArgs::TextOr(L, 2, std::string()));
    // Names are compared by their CRC only: what was found must really lie in this pack.
    if (object && !object->IsDescendantOf(desktop))
        object = nullptr;
    CScriptArgs::PushId(L, object ? object->GetId() : CRegistryObject::kNoId);
    return 1;
}

int CGUIPackLib::load(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    const std::string name = CScriptArgs::TextOr(L, 1, std::string());
    CGUIMan* gui = CGUIMan::Instance();
    if (!gui || !gui->LoadPack(name))
        CScriptArgs::Fail(L, kName, "Engine::CGUIPackLib::load", "Error loading GUI pack '" + name + "'");
    return 0;
}

// The pack leaves the stack and the registries at once and is destroyed at the end of the frame, so a
// handler of its own objects may unload it.
int CGUIPackLib::unload(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIMan::Instance()->RemovePack(&NeedPack(L, "Engine::CGUIPackLib::unload"));
    return 0;
}

int CGUIPackLib::bringToFront(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIMan::Instance()->BringPackToFront(&NeedPack(L, "Engine::CGUIPackLib::bringToFront"));
    return 0;
}

int CGUIPackLib::sendToBack(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIMan::Instance()->SendPackToBack(&NeedPack(L, "Engine::CGUIPackLib::sendToBack"));
    return 0;
}

int CGUIPackLib::getVisible(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushboolean(L, NeedDesktop(L, "Engine::CGUIPackLib::getVisible").IsVisible());
    return 1;
}

int CGUIPackLib::setVisible(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    NeedDesktop(L, "Engine::CGUIPackLib::setVisible").mVisible.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

int CGUIPackLib::getMouseTransparent(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushboolean(L, NeedDesktop(L, "Engine::CGUIPackLib::getMouseTransparent").IsMouseTransparent());
    return 1;
}

int CGUIPackLib::setMouseTransparent(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    CGUIDesktop& desktop = NeedDesktop(L, "Engine::CGUIPackLib::setMouseTransparent");
    desktop.mMouseTransparent.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

int CGUIPackLib::getHintTextColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return PushColor(L, NeedDesktop(L, "Engine::CGUIPackLib::getHintTextColor").mHintTextColor.GetValue());
}

int CGUIPackLib::setHintTextColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {4});
    CGUIDesktop& desktop = NeedDesktop(L, "Engine::CGUIPackLib::setHintTextColor");
    desktop.mHintTextColor.SetValue(ReadColor(L, desktop.mHintTextColor.GetValue()));
    return 0;
}

// The background is the one hint colour whose alpha scripts set, so it is given back too.
int CGUIPackLib::getHintBackColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    const CRGBA& color = NeedDesktop(L, "Engine::CGUIPackLib::getHintBackColor").mHintBackColor.GetValue();
    PushColor(L, color);
    lua_pushnumber(L, color.a);
    return 4;
}

// Without the alpha argument the alpha stays as it is.
int CGUIPackLib::setHintBackColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {4, 5});
    CGUIDesktop& desktop = NeedDesktop(L, "Engine::CGUIPackLib::setHintBackColor");
    CRGBA color = ReadColor(L, desktop.mHintBackColor.GetValue());
    if (lua_gettop(L) == 5)
        color.a = CScriptArgs::ByteOr(L, 5, 0);
    desktop.mHintBackColor.SetValue(color);
    return 0;
}

int CGUIPackLib::getHintFont(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    const std::string& font = NeedDesktop(L, "Engine::CGUIPackLib::getHintFont").mHintFontId.GetValue();
    lua_pushlstring(L, font.data(), font.size());
    return 1;
}

int CGUIPackLib::setHintFont(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    CGUIDesktop& desktop = NeedDesktop(L, "Engine::CGUIPackLib::setHintFont");
    desktop.mHintFontId.SetValue(CScriptArgs::TextOr(L, 2, std::string()));
    return 0;
}

int CGUIPackLib::isLoadResources(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushboolean(L, NeedDesktop(L, "Engine::CGUIPackLib::isLoadResources").mLoadResources.GetValue());
    return 1;
}

int CGUIPackLib::isDeferredResourceLoading(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIDesktop& desktop = NeedDesktop(L, "Engine::CGUIPackLib::isDeferredResourceLoading");
    lua_pushboolean(L, desktop.mDeferredResourceLoading.GetValue());
    return 1;
}

int CGUIPackLib::preloadResources(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    NeedDesktop(L, "Engine::CGUIPackLib::preloadResources")
        .PreloadResources(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

} // namespace Engine
