/*
 * Registers the progress bar settings alone, without the progress material's functions, and
 * resolves their targets in the registry that CObjectLib answers.
 */
#include "script/ProgressBarLocationLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CProgressBarLocationLib::GetFunctions()
{
    using F = CScriptFrontEnd<CProgressBarLocationLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kProgressBarFunctions});
    return sFunctions.data();
}

CRegistry& CProgressBarLocationLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
