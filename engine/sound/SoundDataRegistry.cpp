/*
 * Creates an empty sound data resource for whatever element name arrives.
 */
#include "sound/SoundDataRegistry.h"

#include "sound/SoundData.h"

namespace Engine
{

std::unique_ptr<CResource> CSoundDataRegistry::CreateResource(const std::string&)
{
    return std::make_unique<CSoundData>();
}

} // namespace Engine
