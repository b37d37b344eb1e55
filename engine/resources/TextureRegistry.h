#pragma once
// The registry of textures.xml: "ATLAS_TEXTURE" elements are rectangles of atlases, every other element
// is a picture file of its own.

#include "resources/ResourceRegistry.h"

namespace Engine
{

class CTextureRegistry : public CResourceRegistry
{
public:
    std::unique_ptr<CResource> CreateResource(const std::string& iElementName) override;
};

} // namespace Engine
