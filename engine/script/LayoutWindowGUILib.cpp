/*
 * Builds the `layoutWindow.gui` list once, text control operations included, and resolves its IDs
 * in the GUI library's registry.
 */
#include "script/LayoutWindowGUILib.h"

#include <vector>

#include <lua.hpp>

#include "script/GUILib.h"

namespace Engine
{

const luaL_Reg* CLayoutWindowGUILib::GetFunctions()
{
    static const std::vector<luaL_Reg> sFunctions = MakeFunctions(true);
    return sFunctions.data();
}

CRegistry& CLayoutWindowGUILib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

} // namespace Engine
