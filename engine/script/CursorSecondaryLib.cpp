/*
 * Gives scripts control of the secondary cursor slot, which holds a single object. There is no
 * default reference to choose, so unlike the primary library its functions take no flag and accept
 * exactly one argument count. Entry points reach the slot through Need or NeedSlot, and leave
 * lookups, errors and pushed results to CCursorLib. Setters replace the object only after the
 * lookup has succeeded.
 */
#include "script/CursorSecondaryLib.h"

#include <lua.hpp>

#include "input/CursorMan.h"
#include "script/CursorLib.h"
#include "script/GUILib.h"
#include "script/ObjectLib.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

const luaL_Reg kFunctions[] = {
    {"isStandard", &CCursorSecondaryLib::isStandard},
    {"setStandard", &CCursorSecondaryLib::setStandard},
    {"setFromLocation", &CCursorSecondaryLib::setFromLocation},
    {"setFromGUI", &CCursorSecondaryLib::setFromGUI},
    {"reset", &CCursorSecondaryLib::reset},
    {"isVisible", &CCursorSecondaryLib::isVisible},
    {"setVisible", &CCursorSecondaryLib::setVisible},
    {"getIDFromLocation", &CCursorSecondaryLib::getIDFromLocation},
    {"getIDFromGUI", &CCursorSecondaryLib::getIDFromGUI},
    {"getName", &CCursorSecondaryLib::getName},
    {"getAnimationByName", &CCursorSecondaryLib::getAnimationByName},
    {nullptr, nullptr},
};

// Checks the count and answers the cursor manager.
CCursorMan& Need(lua_State* L, int iCount, const char* iOperation)
{
    // One exact count is enough here, as no function has an optional argument; a surplus flag
    // carried over from a cursor.primary call does not match it.
    CScriptArgs::CheckCount(L, {iCount});
    return CCursorLib::NeedCursors(L, CCursorSecondaryLib::kName, iOperation);
}

CSecondaryCursorSlot& NeedSlot(lua_State* L, int iCount, const char* iOperation)
{
    return Need(L, iCount, iOperation).GetSecondary();
}

} // namespace

const luaL_Reg* CCursorSecondaryLib::GetFunctions()
{
    return kFunctions;
}

int CCursorSecondaryLib::isStandard(lua_State* L)
{
    // The manager is kept rather than just the slot, because it is the manager that knows which
    // objects are game cursors.
    CCursorMan& cursors = Need(L, 0, "Engine::CCursorSecondaryLib::isStandard");
    lua_pushboolean(L, cursors.IsGameCursor(cursors.GetSecondary().GetObject()));
    return 1;
}

int CCursorSecondaryLib::setStandard(lua_State* L)
{
    const char* operation = "Engine::CCursorSecondaryLib::setStandard";
    CCursorMan& cursors = Need(L, 1, operation);
    // NeedStandard raises an error for an unknown name, so SetObject is not reached and the
    // pointer keeps its current object.
    cursors.GetSecondary().SetObject(&CCursorLib::NeedStandard(L, 1, cursors, kName, operation));
    return 0;
}

int CCursorSecondaryLib::setFromLocation(lua_State* L)
{
    const char* operation = "Engine::CCursorSecondaryLib::setFromLocation";
    CSecondaryCursorSlot& slot = NeedSlot(L, 1, operation);
    // NeedObject returns a reference, so the address passed on is never null; clearing the slot is
    // left to reset.
    slot.SetObject(&CCursorLib::NeedObject(L, 1, CObjectLib::GetRegistry(), kName, operation));
    return 0;
}

int CCursorSecondaryLib::setFromGUI(lua_State* L)
{
    const char* operation = "Engine::CCursorSecondaryLib::setFromGUI";
    CSecondaryCursorSlot& slot = NeedSlot(L, 1, operation);
    slot.SetObject(&CCursorLib::NeedObject(L, 1, CGUILib::GetRegistry(), kName, operation));
    return 0;
}

int CCursorSecondaryLib::reset(lua_State* L)
{
    // Null is the slot's empty state: afterwards getName gives an empty name, both ID functions
    // give -1 and getAnimationByName raises "cursor not set".
    NeedSlot(L, 0, "Engine::CCursorSecondaryLib::reset").SetObject(nullptr);
    return 0;
}

int CCursorSecondaryLib::isVisible(lua_State* L)
{
    lua_pushboolean(L, NeedSlot(L, 0, "Engine::CCursorSecondaryLib::isVisible").IsVisible());
    return 1;
}

int CCursorSecondaryLib::setVisible(lua_State* L)
{
    NeedSlot(L, 1, "Engine::CCursorSecondaryLib::setVisible").SetVisible(CScriptArgs::BoolOr(L, 1, false));
    return 0;
}

int CCursorSecondaryLib::getIDFromLocation(lua_State* L)
{
    CSecondaryCursorSlot& slot = NeedSlot(L, 0, "Engine::CCursorSecondaryLib::getIDFromLocation");
    // An object set by setFromGUI or setStandard is not found in the location registry and gives
    // -1, even though the slot is filled.
    return CCursorLib::PushIdIn(L, CObjectLib::GetRegistry(), slot.GetObject());
}

int CCursorSecondaryLib::getIDFromGUI(lua_State* L)
{
    CSecondaryCursorSlot& slot = NeedSlot(L, 0, "Engine::CCursorSecondaryLib::getIDFromGUI");
    return CCursorLib::PushIdIn(L, CGUILib::GetRegistry(), slot.GetObject());
}

int CCursorSecondaryLib::getName(lua_State* L)
{
    return CCursorLib::PushName(L, NeedSlot(L, 0, "Engine::CCursorSecondaryLib::getName").GetObject());
}

int CCursorSecondaryLib::getAnimationByName(lua_State* L)
{
    const char* operation = "Engine::CCursorSecondaryLib::getAnimationByName";
    CSecondaryCursorSlot& slot = NeedSlot(L, 1, operation);
    // The object may be null here; PushAnimation checks for that before it reads the animation
    // name.
    return CCursorLib::PushAnimation(L, 1, slot.GetObject(), kName, operation);
}

} // namespace Engine
