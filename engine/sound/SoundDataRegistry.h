#pragma once
// The registry of sounds.xml: every element, whatever its name, is a sound data resource.

#include "resources/ResourceRegistry.h"

namespace Engine
{

class CSoundDataRegistry : public CResourceRegistry
{
public:
    std::unique_ptr<CResource> CreateResource(const std::string& iElementName) override;
};

} // namespace Engine
