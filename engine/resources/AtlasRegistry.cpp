/*
 * Makes a new, empty atlas for any element name.
 */
#include "resources/AtlasRegistry.h"

#include "resources/Atlas.h"

namespace Engine
{

std::unique_ptr<CResource> CAtlasRegistry::CreateResource(const std::string&)
{
    return std::make_unique<CAtlas>();
}

} // namespace Engine
