#pragma once
// The registry of atlases.xml: every element, whatever its name, is an atlas.

#include "resources/ResourceRegistry.h"

namespace Engine
{

class CAtlasRegistry : public CResourceRegistry
{
public:
    std::unique_ptr<CResource> CreateResource(const std::string& iElementName) override;
};

} // namespace Engine
