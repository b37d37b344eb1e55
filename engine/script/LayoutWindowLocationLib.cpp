/*
 * Builds the function list once, on the first call, and looks IDs up in the same registry as
 * CObjectLib.
 */
#include "script/LayoutWindowLocationLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"

namespace Engine
{

const luaL_Reg* CLayoutWindowLocationLib::GetFunctions()
{
    static const std::vector<luaL_Reg> sFunctions = MakeFunctions(false);
    return sFunctions.data();
}

CRegistry& CLayoutWindowLocationLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
