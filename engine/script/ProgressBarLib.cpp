/*
 * Joins the shared progress bar and progress material operations into one Lua registration list,
 * built on the first call, and resolves their targets in CGUILib's registry.
 */
#include "script/ProgressBarLib.h"

#include <vector>

#include <lua.hpp>

#include "script/GUILib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CProgressBarLib::GetFunctions()
{
    using F = CScriptFrontEnd<CProgressBarLib>;
    static const std::vector<luaL_Reg> sFunctions =
        F::Join({F::kProgressBarFunctions, F::kProgressMaterialFunctions});
    return sFunctions.data();
}

CRegistry& CProgressBarLib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

} // namespace Engine
