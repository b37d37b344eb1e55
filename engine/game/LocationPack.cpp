/*
 * Builds a location from the LOCATION element of a description and hands the pack's root back
 * typed. ReadRoot takes the loading flags from the element and leaves the reading itself to the
 * base.
 */
#include "game/LocationPack.h"

#include "core/XmlAttribute.h"
#include "scene/Location.h"

namespace Engine
{

void CLocationPack::DropRoot()
{
    CPack::DropRoot();
    // Deserialize also comes through here, and the saved record holds no scripts, so a restored
    // pack has an empty list.
    mScripts.clear();
}

CLocation* CLocationPack::GetLocation() const
{
    // Checked before the cast, since a saved record can bring a root of another kind.
    return mRoot && mRoot->GetKind() == CLocation::kKind ? static_cast<CLocation*>(mRoot.get()) : nullptr;
}

std::unique_ptr<CGameObject> CLocationPack::ReadRoot(const pugi::xml_node& iRoot)
{
    pugi::xml_node element = FindChild(iRoot, "LOCATION");
    if (!element)
        return nullptr;
    auto location = std::make_unique<CLocation>();
    int32_t loadResources = 1, deferred = 0;
    if (pugi::xml_attribute attribute = FindAttribute(element, "load_resources"))
        ReadIntText(attribute.value(), loadResources);
    if (pugi::xml_attribute attribute = FindAttribute(element, "deferred_resource_loading"))
        ReadIntText(attribute.value(), deferred);
    if (!ReadRootElement(*location, element, loadResources != 0, deferred != 0))
        return nullptr;
    return location;
}

} // namespace Engine
