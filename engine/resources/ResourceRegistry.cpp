/*
 * Stores a manifest's resources in a vector, with two maps that lead from an address or the CRC-32
 * of an ID to the position in it. LoadManifest empties the registry, creates a resource for each
 * element, lets it read its description and passes it to Add. Resources are only appended or all
 * taken out together, so the stored positions stay right.
 */
#include "resources/ResourceRegistry.h"

#include "core/Crc32.h"

namespace Engine
{

CResourceRegistry::~CResourceRegistry()
{
    std::vector<CSharedPtr<CResource>> resources;
    resources.swap(mResources);
    mByPointer.clear();
    mById.clear();
    // A resource still referenced elsewhere lives on and must not point to a destroyed registry.
    for (CSharedPtr<CResource>& resource : resources)
        resource->mRegistry = nullptr;
}

std::unique_ptr<CResource> CResourceRegistry::CreateResource(const std::string&)
{
    return nullptr;
}

CSharedPtr<CResource> CResourceRegistry::Find(std::string_view iId) const
{
    auto found = mById.find(Crc32(iId));
    return found == mById.end() ? CSharedPtr<CResource>() : mResources[found->second];
}

CSharedPtr<CResource> CResourceRegistry::FindByPointer(const CResource* iResource) const
{
    auto found = mByPointer.find(iResource);
    return found == mByPointer.end() ? CSharedPtr<CResource>() : mResources[found->second];
}

bool CResourceRegistry::Add(std::unique_ptr<CResource> iResource)
{
    if (!iResource)
        return false;
    // Computed once: a later SetId changes what the resource reports, not how it is found.
    uint32_t key = Crc32(iResource->GetId());
    if (mById.count(key) != 0)
        return false;
    CResource* resource = iResource.get();
    mResources.emplace_back(iResource.release());
    mByPointer[resource] = mResources.size() - 1;
    mById[key] = mResources.size() - 1;
    resource->mRegistry = this;
    // Told last, so the listener can already find the resource by ID and by address.
    if (mListener)
        mListener->OnResourceAdded(this, resource);
    return true;
}

void CResourceRegistry::Clear()
{
    // Listeners hear of the removal while the resources are still alive and registered.
    if (mListener)
        for (size_t i = 0; i < mResources.size(); ++i)
            mListener->OnResourceRemoved(this, mResources[i].Get());
    // Taken out before the references drop: a resource that dies here may still reach the registry.
    std::vector<CSharedPtr<CResource>> resources;
    resources.swap(mResources);
    mByPointer.clear();
    mById.clear();
    for (CSharedPtr<CResource>& resource : resources)
        resource->mRegistry = nullptr;
}

bool CResourceRegistry::LoadManifest(const pugi::xml_document* iDocument)
{
    // Comes before the checks, so a null document also leaves the registry empty.
    Clear();
    if (!iDocument)
        return false;
    pugi::xml_node root = iDocument->document_element();
    if (!root)
        return false;
    for (pugi::xml_node element = root.first_child(); element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        std::unique_ptr<CResource> resource = CreateResource(element.name());
        if (!resource)
            continue;
        resource->ClearDescription();
        // A rejected description or a duplicate ID drops the element without a word.
        if (resource->ReadXml(element))
            Add(std::move(resource));
    }
    return true;
}

} // namespace Engine
