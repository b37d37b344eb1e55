#pragma once
// The children of one object: their drawing order (first drawn furthest back) and their lookup by the
// CRC-32 of the name each had when it was added. Sibling names are unique by CRC. The parent deletes the
// members; the collection itself only indexes them.

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "core/RectF.h"
#include "core/Vector2.h"

namespace Engine
{

class CGameObject;
class IGameObjectCollectionListener;

class CGameObjectCollection
{
public:
    explicit CGameObjectCollection(IGameObjectCollectionListener* iListener = nullptr) : mListener(iListener)
    {
    }
    CGameObjectCollection(const CGameObjectCollection&) = delete;
    CGameObjectCollection& operator=(const CGameObjectCollection&) = delete;

    // Appends at the front-most place; false for null, a member, an object that still has a parent, the
    // root of a pack, or a name whose CRC a sibling has.
    bool Add(CGameObject* iObject);
    // Whether Add would take the object once it is free of its current parent.
    bool CanTake(const CGameObject* iObject) const;
    bool Remove(CGameObject* iObject);
    // Moves the object to just before iBefore, or to the front when iBefore is null or not a member.
    bool MoveBefore(CGameObject* iObject, CGameObject* iBefore);
    // Forgets every member without telling anyone (used while the owner is destroyed).
    void Clear();

    CGameObject* FindByName(const std::string& iName) const;
    bool Contains(const CGameObject* iObject) const { return mByObject.count(iObject) != 0; }
    bool IsNameUsed(const std::string& iName) const;
    // The name itself if free, else the first free "name_i"; "" (with a panic) when none up to _9999 is.
    std::string MakeUniqueName(const std::string& iBase) const;

    // The members in drawing order, back to front.
    const std::list<CGameObject*>& GetOrder() const { return mOrder; }
    // The same order in one array, made again after a change: what walks every member each frame reads
    // it without chasing the list's nodes. Valid until the collection next changes.
    const std::vector<CGameObject*>& GetDrawOrder() const
    {
        if (mDrawOrderStale)
            RefreshDrawOrder();
        return mDrawOrder;
    }
    std::vector<CGameObject*> GetObjects() const { return {mOrder.begin(), mOrder.end()}; }
    size_t GetCount() const { return mOrder.size(); }
    bool IsEmpty() const { return mOrder.empty(); }
    CGameObject* GetFirst() const { return mOrder.empty() ? nullptr : mOrder.front(); }

    void SetListener(IGameObjectCollectionListener* iListener) { mListener = iListener; }

    // Each member's world box in drawing order, for the walk that finds what is under the mouse: a
    // member that is hit only inside its box (it has no members and no inner objects) and whose box
    // misses the point is passed over without reading the member itself.
    struct CHitEntry
    {
        CRectF bounds;
        CGameObject* object;
        bool onlyInBounds;
        // Whether the member is sure to find nothing at the point.
        bool Misses(const CVector2& iPoint) const
        {
            return onlyInBounds && !bounds.Contains(iPoint.x, iPoint.y);
        }
    };
    // The table as last made, or null when a collection has changed since and it must be made again.
    const std::vector<CHitEntry>* FindHitTable() const
    {
        return mHitGeneration == sGeneration ? &mHitTable : nullptr;
    }
    // An empty table, valid from now until a collection next changes, for the caller to fill.
    std::vector<CHitEntry>& RestartHitTable() const
    {
        mHitTable.clear();
        mHitGeneration = sGeneration;
        return mHitTable;
    }
    // A member's new world box; nothing when the table is not valid or iSlot is not the member's.
    void SetHitBounds(int32_t iSlot, const CGameObject* iObject, const CRectF& iBounds) const
    {
        if (mHitGeneration == sGeneration && iSlot >= 0 && size_t(iSlot) < mHitTable.size() &&
            mHitTable[size_t(iSlot)].object == iObject)
            mHitTable[size_t(iSlot)].bounds = iBounds;
    }

    // Changes whenever any collection gains, loses or reorders a member: lists of whole trees built from
    // the collections stay valid while it stays the same.
    static uint64_t GetGeneration() { return sGeneration; }

private:
    void RefreshDrawOrder() const;

    static inline uint64_t sGeneration = 0;

    struct CEntry
    {
        std::string name;
        std::list<CGameObject*>::iterator position;
    };

    std::list<CGameObject*> mOrder;
    // Beside the list, so that asking a childless object for its members reads one line.
    mutable bool mDrawOrderStale = false;
    mutable std::vector<CGameObject*> mDrawOrder;
    mutable uint64_t mHitGeneration = UINT64_MAX;
    mutable std::vector<CHitEntry> mHitTable;
    std::map<const CGameObject*, CEntry> mByObject;
    std::map<uint32_t, CGameObject*> mByName;
    IGameObjectCollectionListener* mListener;
};

// Descends from iStart by FindByName for each name in turn; null as soon as one step fails.
CGameObject* FindByPath(CGameObject* iStart, const std::vector<std::string>& iNames);

} // namespace Engine
