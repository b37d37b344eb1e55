/*
 * Keeps one list of entries in insertion order and three hash maps whose values point into it, so
 * a lookup by ID, pointer or name CRC reaches the same entry. Add and AddWithId both go through
 * Insert, and Remove and Clear take entries out of all four containers together. The listener is
 * called last, when the containers and the object's ID already have their new state.
 */
#include "core/Registry.h"

#include <limits>

#include "core/Crc32.h"
#include "core/Panic.h"
#include "core/Serializable.h"

namespace Engine
{

void IRegistryListener::OnObjectsAdded(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries)
{
    for (const CRegistryEntry& entry : iEntries)
        OnObjectAdded(iRegistry, *entry.object);
}

void IRegistryListener::OnObjectsRemoved(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries)
{
    for (const CRegistryEntry& entry : iEntries)
        OnObjectRemoved(iRegistry, *entry.object);
}

bool CRegistry::SerializeObjects(CStream& iStream) const
{
    // Works on a copy of the pointers. The first object that fails ends the loop, with the count
    // and the earlier objects already written.
    const std::vector<CRegistryObject*> objects = GetObjects();
    if (!iStream.WriteValue(uint32_t(objects.size())))
        return false;
    for (CRegistryObject* object : objects)
        if (!SerializeObject(*object, iStream))
            return false;
    return true;
}

bool CRegistry::Insert(CRegistryObject* iObject, int32_t iId)
{
    // Every check comes before the first insertion, so a refused object leaves the registry as it
    // was. A repeated object or "no ID" is refused quietly; a clash of ID or name panics.
    if (mByObject.count(iObject) || iId == CRegistryObject::kNoId)
        return false;
    if (mById.count(iId))
    {
        Panic("ID already exists", "Registry", __LINE__);
        return false;
    }
    std::string name = iObject->GetRegistryName();
    uint32_t crc = Crc32(name);
    if (mByName.count(crc))
    {
        Panic("String already exists", "Registry", __LINE__);
        return false;
    }
    // List iterators stay valid while other entries come and go, which lets the three maps store
    // them.
    auto it = mEntries.insert(mEntries.end(), CRegistryEntry{iObject, iId, std::move(name)});
    mById[iId] = it;
    mByObject[iObject] = it;
    mByName[crc] = it;
    return true;
}

int32_t CRegistry::Add(CRegistryObject* iObject)
{
    if (!iObject)
        return CRegistryObject::kNoId;
    int32_t id = mNextId;
    if (!Insert(iObject, id))
        return CRegistryObject::kNoId;
    iObject->SetId(id);
    // Moved on before the listener runs, so a listener that adds an object itself gets a fresh ID.
    mNextId = Advance(id);
    if (mListener)
        mListener->OnObjectAdded(*this, *iObject);
    return id;
}

bool CRegistry::AddWithId(CRegistryObject* iObject)
{
    if (!iObject || !Insert(iObject, iObject->GetId()))
        return false;
    // Later Adds continue past the largest ID registered. Every other registered ID is already below
    // mNextId (Add and this step keep it so), so only the new one can move it.
    int32_t id = iObject->GetId();
    // With mNextId at 10, registering ID 41 moves it to 42, while ID 5 gives 6 and leaves it at
    // 10.
    int32_t next = Advance(id);
    if (id != std::numeric_limits<int32_t>::max() && next > mNextId)
        mNextId = next;
    if (mListener)
        mListener->OnObjectAdded(*this, *iObject);
    return true;
}

bool CRegistry::Remove(CRegistryObject* iObject)
{
    auto found = mByObject.find(iObject);
    if (found == mByObject.end())
        return false;
    auto it = found->second;
    // The keys come from the entry, not the object, whose name may have changed since it was
    // registered. The entry is erased after its ID and name have been read.
    mById.erase(it->id);
    mByName.erase(Crc32(it->name));
    mByObject.erase(found);
    mEntries.erase(it);
    iObject->SetId(CRegistryObject::kNoId);
    if (mListener)
        mListener->OnObjectRemoved(*this, *iObject);
    return true;
}

void CRegistry::Clear()
{
    // The copy keeps the old IDs and names for the listener, since the objects lose their IDs
    // here. mNextId is not reset, so later Adds do not start again from 0.
    std::vector<CRegistryEntry> removed(mEntries.begin(), mEntries.end());
    for (CRegistryEntry& entry : removed)
        entry.object->SetId(CRegistryObject::kNoId);
    mById.clear();
    mByObject.clear();
    mByName.clear();
    mEntries.clear();
    if (mListener)
        mListener->OnObjectsRemoved(*this, removed);
}

CRegistryObject* CRegistry::FindById(int32_t iId) const
{
    auto it = mById.find(iId);
    return it == mById.end() ? nullptr : it->second->object;
}

CRegistryObject* CRegistry::FindByName(const std::string& iName) const
{
    auto it = mByName.find(Crc32(iName));
    return it == mByName.end() ? nullptr : it->second->object;
}

CRegistryObject* CRegistry::FindByObject(const CRegistryObject* iObject) const
{
    // The pointer serves only as a key and is not dereferenced.
    auto it = mByObject.find(iObject);
    return it == mByObject.end() ? nullptr : it->second->object;
}

std::vector<CRegistryObject*> CRegistry::GetObjects() const
{
    std::vector<CRegistryObject*> objects;
    objects.reserve(mEntries.size());
    for (const CRegistryEntry& entry : mEntries)
        objects.push_back(entry.object);
    return objects;
}

} // namespace Engine
