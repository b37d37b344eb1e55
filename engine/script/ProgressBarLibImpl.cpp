/*
 * Each operation here is the body of one Lua function whose target was looked up beforehand: it
 * turns the object into a progress bar, then reads or writes one setting. Range, progress,
 * direction and stretching go through CScriptProperty with a pointer to the bar's member, while
 * texture, rectangle, colour and alpha belong to the bar's progress material. Values start at the
 * stack index after iIndex, the last argument that designates the target. The returned number
 * tells Lua how many results were pushed, so the two must change together.
 */
#include "script/ProgressBarLibImpl.h"

#include <string>

#include <lua.hpp>

#include "gui/GUIProgressBar.h"
#include "render/Material.h"
#include "render/MaterialImp.h"
#include "script/ScriptArgs.h"
#include "script/ScriptProperty.h"

namespace Engine
{

namespace
{

// Gives the callers a reference they can use without a check of their own. Fail is declared
// noreturn, so the dereference at the end is reached only with a real bar.
CGUIProgressBar& Need(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    // A null object casts to null, so an ID nothing is registered under and an object of another
    // class raise the same error.
    auto* bar = dynamic_cast<CGUIProgressBar*>(iObject);
    if (!bar)
        CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CProgressBarLibImpl::") + iOperation).c_str(),
                          "Progressbar not found");
    return *bar;
}

} // namespace

int CProgressBarLibImpl::getMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getMin"), &CGUIProgressBar::mMin);
}

int CProgressBarLibImpl::setMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // With iIndex 1 the value is argument 2; when two arguments designate the target, iIndex is 2
    // and the value is argument 3.
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setMin"), &CGUIProgressBar::mMin);
}

int CProgressBarLibImpl::getMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getMax"), &CGUIProgressBar::mMax);
}

int CProgressBarLibImpl::setMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setMax"), &CGUIProgressBar::mMax);
}

int CProgressBarLibImpl::getProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getProgress"), &CGUIProgressBar::mProgress);
}

int CProgressBarLibImpl::setProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setProgress"),
                                &CGUIProgressBar::mProgress);
}

int CProgressBarLibImpl::getVertical(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getVertical"), &CGUIProgressBar::mVertical);
}

int CProgressBarLibImpl::setVertical(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setVertical"),
                                &CGUIProgressBar::mVertical);
}

int CProgressBarLibImpl::getStretch(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getStretch"), &CGUIProgressBar::mStretch);
}

int CProgressBarLibImpl::setStretch(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setStretch"),
                                &CGUIProgressBar::mStretch);
}

int CProgressBarLibImpl::getProgressTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    CMaterialImp* imp = Need(iLibrary, iObject, L, "getProgressTexture").GetProgressMaterial().GetImp();
    // A material without an implementation object answers an empty text, so the script still gets
    // its one result.
    return CScriptArgs::PushText(L, imp ? imp->mTextureId.GetValue() : std::string());
}

int CProgressBarLibImpl::setProgressTexture(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                            int iIndex)
{
    CMaterialImp* imp = Need(iLibrary, iObject, L, "setProgressTexture").GetProgressMaterial().GetImp();
    // Without an implementation object the call changes nothing and raises no error. An argument
    // that is neither text nor a number is stored as an empty text.
    if (imp)
        imp->mTextureId.SetValue(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    return 0;
}

// Scripts see a rectangle as x, y, width, height; the material keeps its two corners.
int CProgressBarLibImpl::getProgressTexRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    const CRectF& rect = Need(iLibrary, iObject, L, "getProgressTexRect").GetProgressMaterial().GetTexRect();
    // The corners (10, 20) and (40, 60) go out as 10, 20, 30, 40.
    for (float value : {rect.x1, rect.y1, rect.x2 - rect.x1, rect.y2 - rect.y1})
        lua_pushnumber(L, value);
    return 4;
}

int CProgressBarLibImpl::setProgressTexRect(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                            int iIndex)
{
    // RectOr adds width and height to the position, the reverse of the getter, so the four results
    // of getProgressTexRect can be passed back as they are.
    Need(iLibrary, iObject, L, "setProgressTexRect")
        .GetProgressMaterial()
        .mTexRect.SetValue(CScriptArgs::RectOr(L, iIndex + 1));
    return 0;
}

int CProgressBarLibImpl::getProgressColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    const CRGBA& color = Need(iLibrary, iObject, L, "getProgressColor").GetProgressMaterial().GetColor();
    for (uint8_t channel : {color.r, color.g, color.b})
        lua_pushnumber(L, channel);
    return 3;
}

int CProgressBarLibImpl::setProgressColor(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                          int iIndex)
{
    CMaterial& material = Need(iLibrary, iObject, L, "setProgressColor").GetProgressMaterial();
    // The colour is one value with four channels: starting from the current one keeps its alpha,
    // which setProgressAlpha controls.
    CRGBA color = material.GetColor();
    color.r = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    color.g = CScriptArgs::ByteOr(L, iIndex + 2, 0);
    color.b = CScriptArgs::ByteOr(L, iIndex + 3, 0);
    material.mColor.SetValue(color);
    return 0;
}

int CProgressBarLibImpl::getProgressAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushnumber(L, Need(iLibrary, iObject, L, "getProgressAlpha").GetProgressMaterial().GetColor().a);
    return 1;
}

int CProgressBarLibImpl::setProgressAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                          int iIndex)
{
    CMaterial& material = Need(iLibrary, iObject, L, "setProgressAlpha").GetProgressMaterial();
    CRGBA color = material.GetColor();
    // Only alpha is replaced; a number is clamped to 0..255 and any other argument makes it 0.
    color.a = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    material.mColor.SetValue(color);
    return 0;
}

} // namespace Engine
