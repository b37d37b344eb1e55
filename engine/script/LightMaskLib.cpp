/*
 * Lets Lua scripts read and change the light mask that the game manager holds. The mask is fetched
 * again through Mask() on each call, so no pointer to it is kept here. Functions that take an
 * object come in pairs, one for location objects and one for GUI objects, because the two kinds
 * are found in separate registries; each pair passes its registry to a shared private helper. A
 * missing mask is passed over quietly, but an ID that finds no suitable object raises an error,
 * whether or not there is a mask.
 */
#include "script/LightMaskLib.h"

#include <lua.hpp>

#include "app/TimeMan.h"
#include "core/Registry.h"
#include "game/GameMan.h"
#include "game/LevelMan.h"
#include "game/LightMask.h"
#include "gui/GUIMan.h"
#include "scene/Sprite.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

const luaL_Reg kFunctions[] = {
    {"isEnabled", &CLightMaskLib::isEnabled},
    {"setEnabled", &CLightMaskLib::setEnabled},
    {"getClearColor", &CLightMaskLib::getClearColor},
    {"setClearColor", &CLightMaskLib::setClearColor},
    {"getMaskPosition", &CLightMaskLib::getMaskPosition},
    {"setMaskPosition", &CLightMaskLib::setMaskPosition},
    {"getMaskTexture", &CLightMaskLib::getMaskTexture},
    {"setMaskTexture", &CLightMaskLib::setMaskTexture},
    {"setMaskPropertiesLocation", &CLightMaskLib::setMaskPropertiesLocation},
    {"setMaskPropertiesGUI", &CLightMaskLib::setMaskPropertiesGUI},
    {"setObjectLocation", &CLightMaskLib::setObjectLocation},
    {"setObjectGUI", &CLightMaskLib::setObjectGUI},
    {"resetObject", &CLightMaskLib::resetObject},
    {"animateClearColor", &CLightMaskLib::animateClearColor},
    {"stopAnimationClearColor", &CLightMaskLib::stopAnimationClearColor},
    {nullptr, nullptr},
};

const char* const kObjectNotFound = "Object not found";

// Without a game manager there is no mask: the functions then do nothing and answer defaults.
CLightMask* Mask()
{
    CGameMan* game = CGameMan::Instance();
    return game ? &game->GetLightMask() : nullptr;
}

// Null without a level manager; FindObject accepts that and finds nothing.
CRegistry* LocationRegistry()
{
    CLevelMan* level = CLevelMan::Instance();
    return level ? &level->GetObjectRegistry() : nullptr;
}

// The GUI counterpart of LocationRegistry, null without a GUI manager.
CRegistry* GUIRegistry()
{
    CGUIMan* gui = CGUIMan::Instance();
    return gui ? &gui->GetObjectRegistry() : nullptr;
}

// The ID is read from the first argument. A null registry gives the same null as an unknown ID, so
// callers report both as kObjectNotFound.
CGameObject* FindObject(lua_State* L, CRegistry* iRegistry)
{
    return iRegistry ? iRegistry->FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, 1)))
                     : nullptr;
}

// Reads four arguments in a row, starting at iIndex, as red, green, blue and alpha, each with its
// own channel of iDefault as the fallback. From index 1 it takes arguments 1 to 4, so in
// animateClearColor the duration is argument 5.
CRGBA ColorOr(lua_State* L, int iIndex, const CRGBA& iDefault)
{
    return CRGBA(CScriptArgs::ByteOr(L, iIndex, iDefault.r), CScriptArgs::ByteOr(L, iIndex + 1, iDefault.g),
                 CScriptArgs::ByteOr(L, iIndex + 2, iDefault.b),
                 CScriptArgs::ByteOr(L, iIndex + 3, iDefault.a));
}

} // namespace

const luaL_Reg* CLightMaskLib::GetFunctions()
{
    return kFunctions;
}

int CLightMaskLib::isEnabled(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLightMask* mask = Mask();
    // The test of the pointer comes first, so without a mask the answer is false.
    lua_pushboolean(L, mask && mask->IsEnabled());
    return 1;
}

int CLightMaskLib::setEnabled(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CLightMask* mask = Mask())
        mask->SetEnabled(CScriptArgs::BoolOr(L, 1, false));
    return 0;
}

int CLightMaskLib::getClearColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLightMask* mask = Mask();
    CRGBA color = mask ? mask->GetClearColor() : CRGBA();
    // The push order is the order in which the script receives the values, and the four pushes
    // must match the 4 returned below.
    for (uint8_t channel : {color.r, color.g, color.b, color.a})
        lua_pushinteger(L, channel);
    return 4;
}

int CLightMaskLib::setClearColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {4});
    if (CLightMask* mask = Mask())
        mask->SetClearColor(ColorOr(L, 1, CRGBA()));
    return 0;
}

int CLightMaskLib::getMaskPosition(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLightMask* mask = Mask();
    // PushPair puts both coordinates on the stack, and its result is passed on to Lua as the
    // number of values returned.
    return CScriptArgs::PushPair(L, mask ? mask->GetMaskPosition() : CVector2());
}

int CLightMaskLib::setMaskPosition(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    // The two arguments, 1 and 2, are read together as one point.
    if (CLightMask* mask = Mask())
        mask->SetMaskPosition(CScriptArgs::PointOr(L, 1));
    return 0;
}

int CLightMaskLib::getMaskTexture(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLightMask* mask = Mask();
    return CScriptArgs::PushText(L, mask ? mask->GetMaskTexture() : std::string());
}

int CLightMaskLib::setMaskTexture(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CLightMask* mask = Mask())
        mask->SetMaskTexture(CScriptArgs::TextOr(L, 1, std::string()));
    return 0;
}

// Shared by the location and GUI variants; iOperation is the full name of the calling function and
// serves the error message.
int CLightMaskLib::SetMaskProperties(lua_State* L, CRegistry* iRegistry, const char* iOperation)
{
    CScriptArgs::CheckCount(L, {1});
    // A dynamic_cast of null gives null, so an unknown ID and an object that is not a sprite end
    // in the same error.
    auto* sprite = dynamic_cast<CSprite*>(FindObject(L, iRegistry));
    if (!sprite)
        CScriptArgs::Fail(L, kName, iOperation, kObjectNotFound);
    // The sprite is looked up before the mask, so a wrong ID is reported even when there is no
    // mask to change.
    if (CLightMask* mask = Mask())
        mask->SetMaskProperties(*sprite);
    return 0;
}

int CLightMaskLib::setMaskPropertiesLocation(lua_State* L)
{
    return SetMaskProperties(L, LocationRegistry(), "Engine::CLightMaskLib::setMaskPropertiesLocation");
}

int CLightMaskLib::setMaskPropertiesGUI(lua_State* L)
{
    return SetMaskProperties(L, GUIRegistry(), "Engine::CLightMaskLib::setMaskPropertiesGUI");
}

int CLightMaskLib::SetObject(lua_State* L, CRegistry* iRegistry, const char* iOperation)
{
    CScriptArgs::CheckCount(L, {1});
    // Unlike SetMaskProperties, this takes an object of any class, so there is no cast to CSprite.
    CGameObject* object = FindObject(L, iRegistry);
    if (!object)
        CScriptArgs::Fail(L, kName, iOperation, kObjectNotFound);
    if (CLightMask* mask = Mask())
        mask->SetCarriedObject(object);
    return 0;
}

int CLightMaskLib::setObjectLocation(lua_State* L)
{
    return SetObject(L, LocationRegistry(), "Engine::CLightMaskLib::setObjectLocation");
}

int CLightMaskLib::setObjectGUI(lua_State* L)
{
    return SetObject(L, GUIRegistry(), "Engine::CLightMaskLib::setObjectGUI");
}

int CLightMaskLib::resetObject(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CLightMask* mask = Mask())
        mask->ResetCarriedObject();
    return 0;
}

int CLightMaskLib::animateClearColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {5});
    CLightMask* mask = Mask();
    // The five arguments are counted first, then the call ends here if there is nothing to
    // animate.
    if (!mask)
        return 0;
    CTimeMan* time = CTimeMan::Instance();
    // The current real time is handed to the mask together with the target colour and the
    // duration; without a time manager, 0 stands in for it.
    mask->AnimateClearColor(ColorOr(L, 1, CRGBA()), CScriptArgs::FloatOr(L, 5, 0.0f),
                            time ? static_cast<float>(time->GetRealTime()) : 0.0f);
    return 0;
}

int CLightMaskLib::stopAnimationClearColor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CLightMask* mask = Mask())
        mask->StopClearColorAnimation();
    return 0;
}

} // namespace Engine
