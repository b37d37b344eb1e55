/*
 * Builds the scroll bar function list once, on the first call, and answers lookups with the same
 * registry the GUI library uses.
 */
#include "script/ScrollBarLib.h"

#include <vector>

#include <lua.hpp>

#include "script/GUILib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CScrollBarLib::GetFunctions()
{
    using F = CScriptFrontEnd<CScrollBarLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kScrollBarFunctions});
    return sFunctions.data();
}

CRegistry& CScrollBarLib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

} // namespace Engine
