#pragma once
// The `particleSystem` script library: playing particle system objects of the location and every one of
// their properties, found by ID in the level manager's registry.

struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CParticleSystemLib
{
public:
    static constexpr const char* kName = "particleSystem";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();
};

} // namespace Engine
