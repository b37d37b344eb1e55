/*
 * Answers the mouse position and the system cursor switch, and supplies the steps from which the
 * primary and secondary cursor libraries are built. The Need functions turn a script argument or
 * the GUI manager into a reference, or raise an error under the caller's library and operation
 * name. The Push functions put one value on the Lua stack and return 1, so an entry point can
 * return their result directly.
 */
#include "script/CursorLib.h"

#include <string>

#include <lua.hpp>

#include "animation/Animation.h"
#include "animation/AnimationSet.h"
#include "core/Registry.h"
#include "gui/GUIMan.h"
#include "input/CursorMan.h"
#include "input/Input.h"
#include "render/Renderer.h"
#include "scene/GameObject.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

const luaL_Reg kFunctions[] = {
    {"getPosition", &CCursorLib::getPosition},
    {"isUseSystemCursor", &CCursorLib::isUseSystemCursor},
    {"setUseSystemCursor", &CCursorLib::setUseSystemCursor},
    {nullptr, nullptr},
};

} // namespace

const luaL_Reg* CCursorLib::GetFunctions()
{
    return kFunctions;
}

CCursorMan& CCursorLib::NeedCursors(lua_State* L, const char* iLibrary, const char* iQualifiedOperation)
{
    CGUIMan* gui = CGUIMan::Instance();
    if (!gui)
        CScriptArgs::Fail(L, iLibrary, iQualifiedOperation, "cursors are not available");
    // The manager is fetched afresh on each call and nothing is cached here, so a script library
    // can be registered before the GUI manager exists.
    return gui->GetCursorMan();
}

CGameObject& CCursorLib::NeedObject(lua_State* L, int iIndex, CRegistry& iRegistry, const char* iLibrary,
                                    const char* iQualifiedOperation)
{
    // The caller picks the registry because an ID has meaning only within one: the same number may
    // belong to a location object and to a GUI object.
    CGameObject* object =
        iRegistry.FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, iIndex)));
    if (!object)
        CScriptArgs::Fail(L, iLibrary, iQualifiedOperation, "object not found");
    return *object;
}

CGameObject& CCursorLib::NeedStandard(lua_State* L, int iIndex, CCursorMan& iCursors, const char* iLibrary,
                                      const char* iQualifiedOperation)
{
    const std::string name = CScriptArgs::TextOr(L, iIndex, std::string());
    CGameObject* cursor = iCursors.FindGameCursor(name);
    if (!cursor)
        CScriptArgs::Fail(L, iLibrary, iQualifiedOperation, "standard cursor '" + name + "' not found");
    return *cursor;
}

int CCursorLib::PushIdIn(lua_State* L, CRegistry& iRegistry, const CGameObject* iObject)
{
    // A game cursor or an object of the other manager carries an ID that means nothing here.
    const bool registered = iObject && iRegistry.FindByObject(iObject) == iObject;
    // The registry is searched by object rather than by ID, since a foreign object's ID could
    // match an unrelated entry and a script would then act on the wrong object.
    CScriptArgs::PushId(L, registered ? iObject->GetId() : CRegistryObject::kNoId);
    return 1;
}

int CCursorLib::PushName(lua_State* L, const CGameObject* iObject)
{
    return CScriptArgs::PushText(L, iObject ? iObject->GetName() : std::string());
}

int CCursorLib::PushAnimation(lua_State* L, int iIndex, CGameObject* iCursor, const char* iLibrary,
                              const char* iQualifiedOperation)
{
    // An empty slot is reported apart from a missing animation, and has to be ruled out before the
    // cursor is dereferenced below.
    if (!iCursor)
        CScriptArgs::Fail(L, iLibrary, iQualifiedOperation, "cursor not set");
    // Found as object.getAnimationByName finds it, but a cursor without it is an error.
    CAnimation* animation =
        iCursor->GetAnimations().FindByName(CScriptArgs::TextOr(L, iIndex, std::string()));
    if (!animation)
        CScriptArgs::Fail(L, iLibrary, iQualifiedOperation, "Cursor animation not found");
    CScriptArgs::PushId(L, animation->GetId());
    return 1;
}

int CCursorLib::IsUseSystemCursor(lua_State* L, const char* iLibrary, const char* iQualifiedOperation)
{
    CScriptArgs::CheckCount(L, {0});
    // The switch lives in the primary slot, so the libraries that offer it share one setting.
    lua_pushboolean(L, NeedCursors(L, iLibrary, iQualifiedOperation).GetPrimary().IsUseSystemCursor());
    return 1;
}

int CCursorLib::SetUseSystemCursor(lua_State* L, const char* iLibrary, const char* iQualifiedOperation)
{
    CScriptArgs::CheckCount(L, {1});
    NeedCursors(L, iLibrary, iQualifiedOperation)
        .GetPrimary()
        .SetUseSystemCursor(CScriptArgs::BoolOr(L, 1, false));
    return 0;
}

int CCursorLib::getPosition(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CInput* input = CInput::Instance();
    // Without an input manager the mouse counts as being at 0, 0, and the viewport offset below is
    // still taken off.
    double x = input ? input->GetMouseX() : 0;
    double y = input ? input->GetMouseY() : 0;
    // A letter-boxed picture starts where the viewport does, not at the window's corner.
    if (CRenderer* renderer = CRenderer::Instance())
    {
        // With the mouse at 500, 300 and the viewport starting at 100, 40 the script gets 400,
        // 260. Nothing is clamped, so a mouse at 30, 20 over the border gives -70, -20.
        x -= renderer->GetViewport().x;
        y -= renderer->GetViewport().y;
    }
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}

int CCursorLib::isUseSystemCursor(lua_State* L)
{
    return IsUseSystemCursor(L, kName, "Engine::CCursorLib::isUseSystemCursor");
}

int CCursorLib::setUseSystemCursor(lua_State* L)
{
    return SetUseSystemCursor(L, kName, "Engine::CCursorLib::setUseSystemCursor");
}

} // namespace Engine
