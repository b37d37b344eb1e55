/*
 * Keeps one parent's children in three structures held in step: a list with the drawing order, a
 * map from each object to its list position and its name when added, and a map from that name's
 * CRC to the object. Add, Remove and MoveBefore finish their changes before calling the listener,
 * so it sees the new state. Each change also raises the generation shared by all collections and
 * marks the array copy of the order stale.
 */
#include "scene/GameObjectCollection.h"

#include "core/Crc32.h"
#include "core/Format.h"
#include "core/Panic.h"
#include "scene/GameObject.h"
#include "scene/GameObjectCollectionListener.h"

namespace Engine
{

bool CGameObjectCollection::CanTake(const CGameObject* iObject) const
{
    // A pack's root is owned by its pack: under a parent it would be freed twice.
    return iObject && !iObject->IsOwnedRoot() && !Contains(iObject) && !IsNameUsed(iObject->GetName());
}

bool CGameObjectCollection::Add(CGameObject* iObject)
{
    // An object still under another parent would end up with two owners.
    if (!CanTake(iObject) || iObject->GetParent())
        return false;
    const std::string& name = iObject->GetName();
    uint32_t crc = Crc32(name);
    ++sGeneration;
    mDrawOrderStale = true;
    auto position = mOrder.insert(mOrder.end(), iObject);
    mByObject[iObject] = CEntry{name, position};
    mByName[crc] = iObject;
    if (mListener)
        mListener->OnChildAdded(this, iObject);
    return true;
}

bool CGameObjectCollection::Remove(CGameObject* iObject)
{
    auto found = mByObject.find(iObject);
    if (found == mByObject.end())
        return false;
    ++sGeneration;
    mDrawOrderStale = true;
    // The key comes from the name stored by Add, so a child renamed since then still leaves the
    // index. The entry is erased last because it supplies both this key and the list position.
    mByName.erase(Crc32(found->second.name));
    mOrder.erase(found->second.position);
    mByObject.erase(found);
    if (mListener)
        mListener->OnChildRemoved(this, iObject);
    return true;
}

bool CGameObjectCollection::MoveBefore(CGameObject* iObject, CGameObject* iBefore)
{
    auto found = mByObject.find(iObject);
    if (found == mByObject.end() || iObject == iBefore)
        return false;
    auto before = mByObject.find(iBefore);
    auto target = before == mByObject.end() ? mOrder.end() : before->second.position;
    ++sGeneration;
    mDrawOrderStale = true;
    // Splicing relinks the node within its own list, so the positions stored in mByObject stay
    // valid. Moving C before A turns A, B, C into C, A, B.
    mOrder.splice(target, mOrder, found->second.position);
    if (mListener)
        mListener->OnChildMoved(this, iObject, iBefore);
    return true;
}

void CGameObjectCollection::Clear()
{
    ++sGeneration;
    mDrawOrderStale = true;
    mOrder.clear();
    mByObject.clear();
    mByName.clear();
}

CGameObject* CGameObjectCollection::FindByName(const std::string& iName) const
{
    auto found = mByName.find(Crc32(iName));
    return found == mByName.end() ? nullptr : found->second;
}

bool CGameObjectCollection::IsNameUsed(const std::string& iName) const
{
    return mByName.count(Crc32(iName)) != 0;
}

std::string CGameObjectCollection::MakeUniqueName(const std::string& iBase) const
{
    if (!IsNameUsed(iBase))
        return iBase;
    for (int i = 0; i <= 9999; ++i)
    {
        // With "door" and "door_0" taken, the second pass returns "door_1".
        std::string name = iBase + Format("_%i", i);
        if (!IsNameUsed(name))
            return name;
    }
    Panic("Could not set the unique name", "GameObjectCollection", __LINE__);
    return std::string();
}

void CGameObjectCollection::RefreshDrawOrder() const
{
    mDrawOrder.assign(mOrder.begin(), mOrder.end());
    mDrawOrderStale = false;
}

CGameObject* FindByPath(CGameObject* iStart, const std::vector<std::string>& iNames)
{
    // An empty list of names gives back iStart itself, even when it is null.
    CGameObject* current = iStart;
    for (const std::string& name : iNames)
    {
        if (!current)
            return nullptr;
        current = current->GetChildren().FindByName(name);
    }
    return current;
}

} // namespace Engine
