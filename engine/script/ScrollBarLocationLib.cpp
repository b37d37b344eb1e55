/*
 * Joins the scroll bar functions into a list that lives until the program ends, and takes its
 * registry from the object library, not the GUI one.
 */
#include "script/ScrollBarLocationLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CScrollBarLocationLib::GetFunctions()
{
    using F = CScriptFrontEnd<CScrollBarLocationLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kScrollBarFunctions});
    return sFunctions.data();
}

CRegistry& CScrollBarLocationLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
