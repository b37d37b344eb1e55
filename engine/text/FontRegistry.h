#pragma once
// The registry of fonts.xml: every element, whatever its name, is a font.

#include "resources/ResourceRegistry.h"

namespace Engine
{

class CFontRegistry : public CResourceRegistry
{
public:
    std::unique_ptr<CResource> CreateResource(const std::string& iElementName) override;
};

} // namespace Engine
