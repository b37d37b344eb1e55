/*
 * Makes a new CMagicParticleSystem for the caller to own, whatever the element name.
 */
#include "particles/ParticleSystemRegistry.h"

#include "particles/MagicParticleSystem.h"

namespace Engine
{

std::unique_ptr<CResource> CParticleSystemRegistry::CreateResource(const std::string&)
{
    return std::make_unique<CMagicParticleSystem>();
}

} // namespace Engine
