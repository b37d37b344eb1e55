#pragma once
// The resources of one manifest, by ID (the CRC-32 of the ID text) and by address, in manifest order.
// It holds one reference to each; the kinds subclass it to make their resources from manifest elements.

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "resources/Resource.h"
#include "resources/ResourceRegistryListener.h"
#include "resources/SharedPtr.h"

namespace Engine
{

class CResourceRegistry
{
public:
    CResourceRegistry() = default;
    // Drops the references without telling the listener (the manager clears registries it still needs
    // to hear about before it destroys them).
    virtual ~CResourceRegistry();
    CResourceRegistry(const CResourceRegistry&) = delete;
    CResourceRegistry& operator=(const CResourceRegistry&) = delete;

    // A new resource for a manifest element of this name; null skips the element. This base makes none.
    virtual std::unique_ptr<CResource> CreateResource(const std::string& iElementName);

    // Empty when unknown. IDs whose CRC-32 agree are the same ID.
    CSharedPtr<CResource> Find(std::string_view iId) const;
    CSharedPtr<CResource> FindByPointer(const CResource* iResource) const;
    // Takes the resource over; a resource whose ID is already present is destroyed and false returned.
    bool Add(std::unique_ptr<CResource> iResource);
    void Clear();
    // Replaces the content with the document's elements; false for no document or no root element.
    bool LoadManifest(const pugi::xml_document* iDocument);

    void SetListener(IResourceRegistryListener* iListener) { mListener = iListener; }
    IResourceRegistryListener* GetListener() const { return mListener; }
    const std::vector<CSharedPtr<CResource>>& GetResources() const { return mResources; }
    size_t GetCount() const { return mResources.size(); }

private:
    std::vector<CSharedPtr<CResource>> mResources;
    std::map<const CResource*, size_t> mByPointer;
    std::map<uint32_t, size_t> mById;
    IResourceRegistryListener* mListener = nullptr;
};

} // namespace Engine
