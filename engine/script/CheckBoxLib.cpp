/*
 * Lets Lua scripts read and set the checked state of a GUI check box. An entry point checks its
 * argument count, then Need turns the target found through CScriptFrontEnd into a CGUICheckBox or
 * raises a script error.
 */
#include "script/CheckBoxLib.h"

#include <lua.hpp>

#include "gui/GUICheckBox.h"
#include "script/GUILib.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CCheckBoxLib>;

const luaL_Reg kFunctions[] = {
    {"getChecked", &CCheckBoxLib::getChecked},
    {"setChecked", &CCheckBoxLib::setChecked},
    {nullptr, nullptr},
};

CGUICheckBox& Need(lua_State* L, const char* iOperation)
{
    auto* box = dynamic_cast<CGUICheckBox*>(F::FindTarget(L));
    // The cast gives null both for a missing object and for one of another type, so a script gets
    // the same error for either.
    if (!box)
        CScriptArgs::Fail(L, CCheckBoxLib::kName, iOperation, "Checkbox not found");
    return *box;
}

} // namespace

const luaL_Reg* CCheckBoxLib::GetFunctions()
{
    return kFunctions;
}

CRegistry& CCheckBoxLib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

int CCheckBoxLib::getChecked(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushboolean(L, Need(L, "Engine::CCheckBoxLib::getChecked").IsChecked());
    return 1;
}

// Through the property's setter, which gives a checked box the pressed look.
int CCheckBoxLib::setChecked(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    Need(L, "Engine::CCheckBoxLib::setChecked").mChecked.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

} // namespace Engine
