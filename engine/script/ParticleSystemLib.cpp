/*
 * Builds the registration list once, on the first call, in a static vector, so the returned
 * pointer stays valid; lookups use CObjectLib's registry.
 */
#include "script/ParticleSystemLib.h"

#include <vector>

#include <lua.hpp>

#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

const luaL_Reg* CParticleSystemLib::GetFunctions()
{
    using F = CScriptFrontEnd<CParticleSystemLib>;
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kParticleSystemFunctions});
    return sFunctions.data();
}

CRegistry& CParticleSystemLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

} // namespace Engine
