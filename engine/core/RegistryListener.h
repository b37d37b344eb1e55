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
    virtual void OnObjectsAdded(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries) = 0;
    virtual void OnObjectsRemoved(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries) = 0;
};

} // namespace Engine
