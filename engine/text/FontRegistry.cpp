/*
 * Answers each element with a new, empty CFont.
 */
#include "text/FontRegistry.h"

#include "text/Font.h"

namespace Engine
{

std::unique_ptr<CResource> CFontRegistry::CreateResource(const std::string&)
{
    return std::make_unique<CFont>();
}

} // namespace Engine
