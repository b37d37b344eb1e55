/*
 * Joins the shape colour and vertex functions once into a static vector, keeping the returned
 * pointer valid; lookups use CObjectLib's registry.
 */
#include "script/PolylineLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CPolylineLib::GetFunctions()
{
    using F = CScriptFrontEnd<CPolylineLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kShapeColorFunctions, F::kVertexFunctions});
    return sFunctions.data();
}

CRegistry& CPolylineLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
