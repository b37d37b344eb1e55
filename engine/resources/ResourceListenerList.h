#pragma once
// The listeners of one resource, in the order they were added. Thousands of sprites may share a
// texture: adding, removing and asking about one listener cost the same however many there are.

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Engine
{

class IResourceListener;

class CResourceListenerList
{
public:
    // The same listener may be added twice; it is then told twice.
    void Add(IResourceListener* iListener);
    // Takes every occurrence.
    void Remove(IResourceListener* iListener);
    bool Contains(IResourceListener* iListener) const { return mEntries.count(iListener) != 0; }
    // Every occurrence, in the order added.
    std::vector<IResourceListener*> GetListeners() const;
    size_t GetCount() const { return mSlots.size() - mRemoved; }

private:
    // Drops the places removed listeners left, once they are the larger part.
    void Compact();

    struct CEntry
    {
        size_t first;
        uint32_t count;
    };
    // In the order added; a removed listener leaves a null until the next compaction.
    std::vector<IResourceListener*> mSlots;
    std::unordered_map<IResourceListener*, CEntry> mEntries;
    size_t mRemoved = 0;
};

} // namespace Engine
