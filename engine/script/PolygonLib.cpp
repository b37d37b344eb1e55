/*
 * Joins the shape colour functions once into a static vector, keeping the returned pointer valid;
 * polygons are looked up in CObjectLib's registry.
 */
#include "script/PolygonLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CPolygonLib::GetFunctions()
{
    using F = CScriptFrontEnd<CPolygonLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kShapeColorFunctions});
    return sFunctions.data();
}

CRegistry& CPolygonLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
