/*
 * Reads and switches the enabled state of GUI controls for two script libraries. The lower-case
 * entry points check the argument count and find the target, then hand it to GetEnabled or
 * SetEnabled, which CControlLocationLib also calls with a target of its own. Those two take the
 * library and operation names so that a failure is reported under the caller's name.
 */
#include "script/ControlLib.h"

#include <lua.hpp>

#include "gui/GUIControl.h"
#include "script/GUILib.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CControlLib>;

const luaL_Reg kFunctions[] = {
    {"getEnabled", &CControlLib::getEnabled},
    {"setEnabled", &CControlLib::setEnabled},
    {nullptr, nullptr},
};

CGUIControl& Need(const char* iLibrary, const char* iOperation, CGameObject* iObject, lua_State* L)
{
    auto* control = dynamic_cast<CGUIControl*>(iObject);
    if (!control)
        CScriptArgs::Fail(L, iLibrary, iOperation, "control not found");
    return *control;
}

} // namespace

const luaL_Reg* CControlLib::GetFunctions()
{
    return kFunctions;
}

CRegistry& CControlLib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

int CControlLib::GetEnabled(const char* iLibrary, const char* iOperation, CGameObject* iObject, lua_State* L)
{
    lua_pushboolean(L, Need(iLibrary, iOperation, iObject, L).IsEnabled());
    return 1;
}

int CControlLib::SetEnabled(const char* iLibrary, const char* iOperation, CGameObject* iObject, lua_State* L)
{
    // The flag is read from stack index 2, so a library that calls this must take its flag as the
    // second argument.
    Need(iLibrary, iOperation, iObject, L).mEnabled.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

int CControlLib::getEnabled(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return GetEnabled(kName, "Engine::CControlLib::getEnabled", F::FindTarget(L), L);
}

int CControlLib::setEnabled(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    return SetEnabled(kName, "Engine::CControlLib::setEnabled", F::FindTarget(L), L);
}

} // namespace Engine
