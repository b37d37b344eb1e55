/*
 * Keeps objects in a list, with maps by ID, pointer and CRC-32 of the name, plus an array for IDs
 * that lie close together. Add and AddWithId both go through Insert, which enters the object in
 * the list and the maps or changes nothing; Remove and Clear undo that. The listener is told last,
 * when the indexes and the object's ID already show the new state.
 */
#include "core/Registry.h"

#include <algorithm>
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
    const std::vector<CRegistryObject*> objects = GetObjects();
    if (!iStream.WriteValue(uint32_t(objects.size())))
        return false;
    // A failure part way leaves the count and the earlier objects in the stream.
    for (CRegistryObject* object : objects)
        if (!SerializeObject(*object, iStream))
            return false;
    return true;
}

bool CRegistry::Insert(CRegistryObject* iObject, int32_t iId)
{
    if (mByObject.count(iObject) || iId == CRegistryObject::kNoId)
        return false;
    if (mById.count(iId))
    {
        Panic("ID already exists", "Registry", __LINE__);
        return false;
    }
    std::string name = iObject->GetRegistryName();
    uint32_t crc = Crc32(name);
    // Names are unique by CRC, so two different texts with the same CRC are refused as well.
    if (mByName.count(crc))
    {
        Panic("String already exists", "Registry", __LINE__);
        return false;
    }
    // List iterators survive insertions and the removal of other entries, so the three maps can
    // hold them.
    auto it = mEntries.insert(mEntries.end(), CRegistryEntry{iObject, iId, std::move(name)});
    mById[iId] = it;
    mByObject[iObject] = it;
    mByName[crc] = it;
    // Must follow the insertion into mById, whose size and contents IndexDense reads.
    IndexDense(iId, iObject);
    return true;
}

void CRegistry::IndexDense(int32_t iId, CRegistryObject* iObject)
{
    // IDs keep counting across level changes: the table starts at the first ID an empty registry takes.
    if (mById.size() == 1)
    {
        mDenseBase = iId;
        mDenseById.clear();
    }
    // With base 100, ten objects and an empty table the limit is 4116: ID 4215 (offset 4115) gets
    // a slot, ID 4216 stays in the map, as does any ID below 100.
    int64_t offset = int64_t(iId) - int64_t(mDenseBase);
    // An ID far from what is registered (restored from a saved state) is left to the map.
    if (offset < 0 || uint64_t(offset) >= std::max<uint64_t>(mDenseById.size(), 2 * mById.size() + 4096))
        return;
    size_t index = size_t(offset);
    if (index >= mDenseById.size())
    {
        size_t oldSize = mDenseById.size();
        size_t size = std::max<size_t>(oldSize, 64);
        // Offset 200 on an empty table takes 64 to 128 to 256 slots.
        while (size <= index)
            size *= 2;
        mDenseById.resize(size, nullptr);
        // FindById trusts a slot inside the table without asking the map, so IDs that were beyond
        // the old end must be copied in or they would be reported as absent.
        for (const auto& [registeredId, entry] : mById)
        {
            int64_t registered = int64_t(registeredId) - int64_t(mDenseBase);
            if (registered >= int64_t(oldSize) && registered < int64_t(size))
                mDenseById[size_t(registered)] = entry->object;
        }
    }
    mDenseById[index] = iObject;
}

int32_t CRegistry::Add(CRegistryObject* iObject)
{
    if (!iObject)
        return CRegistryObject::kNoId;
    int32_t id = mNextId;
    if (!Insert(iObject, id))
        return CRegistryObject::kNoId;
    iObject->SetId(id);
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
    // With mNextId 3, a restored ID 7 moves it to 8; a restored ID 2 leaves it at 3.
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
    if (InDense(it->id))
        mDenseById[DenseIndex(it->id)] = nullptr;
    mById.erase(it->id);
    // Uses the name stored at registration, so an object whose name has changed since is still
    // found. The list entry goes last because its ID and name are read until here.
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
    // The copy keeps the old IDs for the listener, while the objects themselves already carry
    // kNoId. mNextId is left alone, so numbering continues after a clear.
    std::vector<CRegistryEntry> removed(mEntries.begin(), mEntries.end());
    for (CRegistryEntry& entry : removed)
        entry.object->SetId(CRegistryObject::kNoId);
    mById.clear();
    mDenseById.clear();
    mByObject.clear();
    mByName.clear();
    mEntries.clear();
    if (mListener)
        mListener->OnObjectsRemoved(*this, removed);
}

CRegistryObject* CRegistry::FindById(int32_t iId) const
{
    if (InDense(iId))
        return mDenseById[DenseIndex(iId)];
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
    // The pointer is only compared, never dereferenced.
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
