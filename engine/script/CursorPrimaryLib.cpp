/*
 * Gives scripts control of the primary cursor slot, which holds a default reference and a script
 * reference. An entry point checks its argument count and gets the cursor manager or slot through
 * Need or NeedSlot, then uses ReferenceAt where an optional flag chooses the reference. Object
 * lookups and pushed results go through CCursorLib, so both cursor libraries report the same
 * reasons. Setters look up their object before they touch the slot, so a failed call leaves the
 * old reference in place.
 */
#include "script/CursorPrimaryLib.h"

#include <initializer_list>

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
    {"isStandard", &CCursorPrimaryLib::isStandard},
    {"setStandard", &CCursorPrimaryLib::setStandard},
    {"setFromLocation", &CCursorPrimaryLib::setFromLocation},
    {"setFromGUI", &CCursorPrimaryLib::setFromGUI},
    {"reset", &CCursorPrimaryLib::reset},
    {"isVisible", &CCursorPrimaryLib::isVisible},
    {"setVisible", &CCursorPrimaryLib::setVisible},
    {"getIDFromLocation", &CCursorPrimaryLib::getIDFromLocation},
    {"getIDFromGUI", &CCursorPrimaryLib::getIDFromGUI},
    {"getName", &CCursorPrimaryLib::getName},
    {"getCurrentName", &CCursorPrimaryLib::getCurrentName},
    {"getAnimationByName", &CCursorPrimaryLib::getAnimationByName},
    {"isLocked", &CCursorPrimaryLib::isLocked},
    {"lock", &CCursorPrimaryLib::lock},
    {"unlock", &CCursorPrimaryLib::unlock},
    {nullptr, nullptr},
};

using CSlot = CPrimaryCursorSlot;

// Checks the count and answers the cursor manager.
CCursorMan& Need(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation)
{
    // The list holds the accepted counts: {0, 1} makes a lone flag optional, {1, 2} does so for a
    // flag that follows a name or an ID. The count is checked first, so a wrong call is reported
    // as such even without a GUI manager.
    CScriptArgs::CheckCount(L, iCounts);
    return CCursorLib::NeedCursors(L, CCursorPrimaryLib::kName, iOperation);
}

CSlot& NeedSlot(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation)
{
    return Need(L, iCounts, iOperation).GetPrimary();
}

// The reference the flag at iIndex chooses; anything but true, and no argument at all, is the script's.
CSlot::Reference ReferenceAt(lua_State* L, int iIndex)
{
    // For example, setFromGUI(7, true) has true at index 2 and changes the default cursor, while
    // setFromGUI(7) has nothing there and changes the script's.
    return CScriptArgs::BoolOr(L, iIndex, false) ? CSlot::DefaultCursor : CSlot::ScriptCursor;
}

int PushBool(lua_State* L, bool iValue)
{
    lua_pushboolean(L, iValue);
    return 1;
}

} // namespace

const luaL_Reg* CCursorPrimaryLib::GetFunctions()
{
    return kFunctions;
}

int CCursorPrimaryLib::isStandard(lua_State* L)
{
    CCursorMan& cursors = Need(L, {0, 1}, "Engine::CCursorPrimaryLib::isStandard");
    // The flag is at index 1 here because no other argument comes before it. The answer concerns
    // the chosen reference, which need not be what the pointer shows at the moment.
    return PushBool(L, cursors.IsGameCursor(cursors.GetPrimary().GetReference(ReferenceAt(L, 1))));
}

int CCursorPrimaryLib::setStandard(lua_State* L)
{
    const char* operation = "Engine::CCursorPrimaryLib::setStandard";
    CCursorMan& cursors = Need(L, {1, 2}, operation);
    // An unknown name raises its error here, before SetReference runs.
    CGameObject& cursor = CCursorLib::NeedStandard(L, 1, cursors, kName, operation);
    cursors.GetPrimary().SetReference(ReferenceAt(L, 2), &cursor);
    return 0;
}

int CCursorPrimaryLib::setFromLocation(lua_State* L)
{
    const char* operation = "Engine::CCursorPrimaryLib::setFromLocation";
    CSlot& slot = NeedSlot(L, {1, 2}, operation);
    // The ID is looked up among location objects; setFromGUI differs only in the registry it
    // searches.
    CGameObject& object = CCursorLib::NeedObject(L, 1, CObjectLib::GetRegistry(), kName, operation);
    slot.SetReference(ReferenceAt(L, 2), &object);
    return 0;
}

int CCursorPrimaryLib::setFromGUI(lua_State* L)
{
    const char* operation = "Engine::CCursorPrimaryLib::setFromGUI";
    CSlot& slot = NeedSlot(L, {1, 2}, operation);
    CGameObject& object = CCursorLib::NeedObject(L, 1, CGUILib::GetRegistry(), kName, operation);
    slot.SetReference(ReferenceAt(L, 2), &object);
    return 0;
}

int CCursorPrimaryLib::reset(lua_State* L)
{
    // Only the chosen reference is cleared: reset() drops the script's cursor and leaves the
    // default one, reset(true) does the opposite.
    NeedSlot(L, {0, 1}, "Engine::CCursorPrimaryLib::reset").SetReference(ReferenceAt(L, 1), nullptr);
    return 0;
}

int CCursorPrimaryLib::isVisible(lua_State* L)
{
    return PushBool(L, NeedSlot(L, {0}, "Engine::CCursorPrimaryLib::isVisible").IsVisible());
}

int CCursorPrimaryLib::setVisible(lua_State* L)
{
    NeedSlot(L, {1}, "Engine::CCursorPrimaryLib::setVisible").SetVisible(CScriptArgs::BoolOr(L, 1, false));
    return 0;
}

int CCursorPrimaryLib::getIDFromLocation(lua_State* L)
{
    CSlot& slot = NeedSlot(L, {0, 1}, "Engine::CCursorPrimaryLib::getIDFromLocation");
    // A reference set from the GUI gives -1 here, as does an empty one, so a script can try both
    // ID functions to learn where the cursor came from.
    return CCursorLib::PushIdIn(L, CObjectLib::GetRegistry(), slot.GetReference(ReferenceAt(L, 1)));
}

int CCursorPrimaryLib::getIDFromGUI(lua_State* L)
{
    CSlot& slot = NeedSlot(L, {0, 1}, "Engine::CCursorPrimaryLib::getIDFromGUI");
    return CCursorLib::PushIdIn(L, CGUILib::GetRegistry(), slot.GetReference(ReferenceAt(L, 1)));
}

int CCursorPrimaryLib::getName(lua_State* L)
{
    CSlot& slot = NeedSlot(L, {0, 1}, "Engine::CCursorPrimaryLib::getName");
    return CCursorLib::PushName(L, slot.GetReference(ReferenceAt(L, 1)));
}

int CCursorPrimaryLib::getCurrentName(lua_State* L)
{
    CSlot& slot = NeedSlot(L, {0}, "Engine::CCursorPrimaryLib::getCurrentName");
    // This asks for the object behind the slot's game cursor instead of a stored reference, which
    // is why no flag is accepted. The result can therefore differ from getName with either flag.
    return CCursorLib::PushName(L, slot.GetGameCursor().GetObject());
}

int CCursorPrimaryLib::getAnimationByName(lua_State* L)
{
    const char* operation = "Engine::CCursorPrimaryLib::getAnimationByName";
    CSlot& slot = NeedSlot(L, {1, 2}, operation);
    // The name takes index 1, so the flag moves to 2. An empty reference is passed on as null and
    // raises "cursor not set" in PushAnimation.
    return CCursorLib::PushAnimation(L, 1, slot.GetReference(ReferenceAt(L, 2)), kName, operation);
}

int CCursorPrimaryLib::isLocked(lua_State* L)
{
    return PushBool(L, NeedSlot(L, {0}, "Engine::CCursorPrimaryLib::isLocked").IsLocked());
}

int CCursorPrimaryLib::lock(lua_State* L)
{
    // Lock takes no count or owner from the script; the current state can be read back with
    // isLocked.
    NeedSlot(L, {0}, "Engine::CCursorPrimaryLib::lock").Lock();
    return 0;
}

int CCursorPrimaryLib::unlock(lua_State* L)
{
    NeedSlot(L, {0}, "Engine::CCursorPrimaryLib::unlock").Unlock();
    return 0;
}

} // namespace Engine
