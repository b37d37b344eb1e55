/*
 * Offers the enabled state of controls in locations under a separate library name. What differs
 * from CControlLib is the registry and the names given to errors: the entry points check the
 * argument count and find the target here, then leave the type check, the work and the result to
 * the shared GetEnabled and SetEnabled.
 */
#include "script/ControlLocationLib.h"

#include <lua.hpp>

#include "script/ControlLib.h"
#include "script/ObjectLib.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CControlLocationLib>;

const luaL_Reg kFunctions[] = {
    {"getEnabled", &CControlLocationLib::getEnabled},
    {"setEnabled", &CControlLocationLib::setEnabled},
    {nullptr, nullptr},
};

} // namespace

const luaL_Reg* CControlLocationLib::GetFunctions()
{
    return kFunctions;
}

CRegistry& CControlLocationLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

int CControlLocationLib::getEnabled(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CControlLib::GetEnabled(kName, "Engine::CControlLocationLib::getEnabled", F::FindTarget(L), L);
}

int CControlLocationLib::setEnabled(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    return CControlLib::SetEnabled(kName, "Engine::CControlLocationLib::setEnabled", F::FindTarget(L), L);
}

} // namespace Engine
