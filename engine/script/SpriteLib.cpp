/*
 * Exposes the shared sprite functions to scripts without adding its own.
 */
#include "script/SpriteLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CSpriteLib::GetFunctions()
{
    using F = CScriptFrontEnd<CSpriteLib>;
    // Static, because the returned pointer must outlive the call.
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kSpriteFunctions});
    return sFunctions.data();
}

CRegistry& CSpriteLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
