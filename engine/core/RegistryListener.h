#pragma once
// Told when objects enter or leave a registry.

#include <vector>

namespace Engine
{

class CRegistry;
class CRegistryObject;
struct CRegistryEntry;

class IRegistryListener
{
public:
    virtual ~IRegistryListener() = default;
    virtual void OnObjectAdded(CRegistry& iRegistry, CRegistryObject& iObject) = 0;
    virtual void OnObjectRemoved(CRegistry& iRegistry, CRegistryObject& iObject) = 0;
    // Many at once (a registry cleared or filled in one go); by default each as if it came alone.
    virtual void OnObjectsAdded(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries);
    virtual void OnObjectsRemoved(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries);
};

} // namespace Engine
