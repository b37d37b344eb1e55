#pragma once
// The registry of particles.xml: every element, whatever its name, is a particle effect resource.

#include "resources/ResourceRegistry.h"

namespace Engine
{

class CParticleSystemRegistry : public CResourceRegistry
{
public:
    std::unique_ptr<CResource> CreateResource(const std::string& iElementName) override;
};

} // namespace Engine
