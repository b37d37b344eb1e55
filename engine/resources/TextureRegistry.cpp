/*
 * Picks the texture class from the element name, with the plain picture as the fallback for any
 * unknown name.
 */
#include "resources/TextureRegistry.h"

#include "resources/AtlasTexture.h"
#include "resources/SimpleTexture.h"

namespace Engine
{

std::unique_ptr<CResource> CTextureRegistry::CreateResource(const std::string& iElementName)
{
    if (iElementName == "ATLAS_TEXTURE")
        return std::make_unique<CAtlasTexture>();
    return std::make_unique<CSimpleTexture>();
}

} // namespace Engine
