/*
 * Keeps an ordered slot array beside a hash map of each listener's first slot and count, so that
 * removal starts at the right slot and leaves nulls, which compaction later squeezes out.
 */
#include "resources/ResourceListenerList.h"

#include <limits>

namespace Engine
{

void CResourceListenerList::Add(IResourceListener* iListener)
{
    if (!iListener)
        return;
    // A new entry takes the index the push below fills; a repeated listener keeps its first index
    // and only its count grows.
    ++mEntries.try_emplace(iListener, CEntry{mSlots.size(), 0}).first->second.count;
    mSlots.push_back(iListener);
}

void CResourceListenerList::Remove(IResourceListener* iListener)
{
    auto found = mEntries.find(iListener);
    if (found == mEntries.end())
        return;
    uint32_t left = found->second.count;
    for (size_t i = found->second.first; left > 0 && i < mSlots.size(); ++i)
        if (mSlots[i] == iListener)
        {
            mSlots[i] = nullptr;
            --left;
        }
    mRemoved += found->second.count;
    mEntries.erase(found);
    // With slots A, B, A, removing A leaves two nulls of three; 4 > 3, so B moves to slot 0.
    if (mRemoved * 2 > mSlots.size())
        Compact();
}

std::vector<IResourceListener*> CResourceListenerList::GetListeners() const
{
    std::vector<IResourceListener*> listeners;
    listeners.reserve(GetCount());
    for (IResourceListener* listener : mSlots)
        if (listener)
            listeners.push_back(listener);
    return listeners;
}

void CResourceListenerList::Compact()
{
    constexpr size_t kUnseen = std::numeric_limits<size_t>::max();
    for (auto& [listener, entry] : mEntries)
        entry.first = kUnseen;
    size_t kept = 0;
    for (IResourceListener* listener : mSlots)
    {
        if (!listener)
            continue;
        CEntry& entry = mEntries[listener];
        if (entry.first == kUnseen)
            entry.first = kept;
        // Writing in place is safe because kept never passes the slot being read.
        mSlots[kept++] = listener;
    }
    mSlots.resize(kept);
    mRemoved = 0;
}

} // namespace Engine
