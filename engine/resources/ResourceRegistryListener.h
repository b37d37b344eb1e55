#pragma once
// Told when a resource enters or leaves a registry.

namespace Engine
{

class CResource;
class CResourceRegistry;

class IResourceRegistryListener
{
public:
    virtual void OnResourceAdded(CResourceRegistry* iRegistry, CResource* iResource) = 0;
    virtual void OnResourceRemoved(CResourceRegistry* iRegistry, CResource* iResource) = 0;

protected:
    ~IResourceRegistryListener() = default;
};

} // namespace Engine
