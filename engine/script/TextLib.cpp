/*
 * Offers the shared text control functions for location objects, from a list built on first use
 * and kept for the program's lifetime.
 */
#include "script/TextLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CTextLib::GetFunctions()
{
    using F = CScriptFrontEnd<CTextLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kTextControlFunctions});
    return sFunctions.data();
}

CRegistry& CTextLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
