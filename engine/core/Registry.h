#pragma once
// Objects by ID, by pointer and by the CRC-32 of their names, each found in constant time (scripts look
// objects up by ID for every call). It does not own them.

#include <concepts>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/RegistryListener.h"
#include "core/RegistryObject.h"

namespace Engine
{

class CStream;

struct CRegistryEntry
{
    CRegistryObject* object;
    int32_t id;
    std::string name;
};

class CRegistry
{
public:
    CRegistry() = default;
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // A fresh ID, or -1 when the object cannot be registered.
    int32_t Add(CRegistryObject* iObject);
    // Under the ID the object carries (restored from a saved state); later Adds continue past it.
    bool AddWithId(CRegistryObject* iObject);
    bool Remove(CRegistryObject* iObject);
    void Clear();

    CRegistryObject* FindById(int32_t iId) const;
    CRegistryObject* FindByName(const std::string& iName) const;
    CRegistryObject* FindByObject(const CRegistryObject* iObject) const;

    template <class T> T* FindById(int32_t iId) const { return CastTo<T>(FindById(iId)); }
    // A class that recognises its own members (by a FromRegistryObject of its own, not one it inherits)
    // is cast without run-time type information; any other through it.
    template <class T> static T* CastTo(CRegistryObject* iObject)
    {
        if constexpr (requires {
                          {
                              T::FromRegistryObject(iObject)
                              } -> std::same_as<T*>;
                      })
            return T::FromRegistryObject(iObject);
        else
            return dynamic_cast<T*>(iObject);
    }
    template <class T> T* FindByName(const std::string& iName) const
    {
        return dynamic_cast<T*>(FindByName(iName));
    }

    void SetListener(IRegistryListener* iListener) { mListener = iListener; }
    int32_t GetNextId() const { return mNextId; }
    size_t GetCount() const { return mEntries.size(); }
    // The registered objects in insertion order.
    std::vector<CRegistryObject*> GetObjects() const;
    // The count (u32), then each object in registration order through SerializeObject.
    bool SerializeObjects(CStream& iStream) const;

private:
    bool Insert(CRegistryObject* iObject, int32_t iId);
    void IndexDense(int32_t iId, CRegistryObject* iObject);
    size_t DenseIndex(int32_t iId) const { return size_t(int64_t(iId) - int64_t(mDenseBase)); }
    bool InDense(int32_t iId) const
    {
        return int64_t(iId) >= int64_t(mDenseBase) && DenseIndex(iId) < mDenseById.size();
    }
    // The ID after iId, skipping "no ID"; counted in unsigned so the largest ID wraps instead of
    // overflowing.
    static int32_t Advance(int32_t iId)
    {
        int32_t next = static_cast<int32_t>(static_cast<uint32_t>(iId) + 1u);
        return next == -1 ? 0 : next;
    }

    std::list<CRegistryEntry> mEntries;
    std::unordered_map<int32_t, std::list<CRegistryEntry>::iterator> mById;
    // IDs come densely, one after another, so an array reaches the object in one step where the map
    // takes several; it holds the IDs from mDenseBase on.
    std::vector<CRegistryObject*> mDenseById;
    int32_t mDenseBase = 0;
    std::unordered_map<const CRegistryObject*, std::list<CRegistryEntry>::iterator> mByObject;
    std::unordered_map<uint32_t, std::list<CRegistryEntry>::iterator> mByName;
    int32_t mNextId = 0;
    IRegistryListener* mListener = nullptr;
};

} // namespace Engine
