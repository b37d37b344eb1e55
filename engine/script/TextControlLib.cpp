/*
 * Joins the shared text control functions into a list built once, kept static so its pointer stays
 * valid, and looks objects up among GUI objects.
 */
#include "script/TextControlLib.h"

#include <vector>

#include <lua.hpp>

#include "script/GUILib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CTextControlLib::GetFunctions()
{
    using F = CScriptFrontEnd<CTextControlLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kTextControlFunctions});
    return sFunctions.data();
}

CRegistry& CTextControlLib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

} // namespace Engine
