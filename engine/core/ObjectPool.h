#pragma once
// Where game objects live: blocks of large pages, filled in the order objects are made, with freed
// places kept by size for the next object of that size. A scene's objects then lie together in memory
// in the order they were loaded, and the frame's walks over them translate few addresses. Places are
// never given back to the system; a later level reuses them.
//
// Large objects go to the ordinary heap, as does everything where the system gives no large pages (on
// small pages the pool's even spacing costs more than the heap's) and in builds that check memory
// accesses, so that the checker sees each object on its own.

#include <cstddef>

namespace Engine
{

class CObjectPool
{
public:
    static constexpr size_t kLargest = 16384;

    // Never null: throws std::bad_alloc like operator new.
    static void* Allocate(size_t iBytes);
    // iBytes as given to Allocate.
    static void Release(void* iPlace, size_t iBytes) noexcept;

    // Bytes of blocks taken from the system so far.
    static size_t GetReservedBytes();
    // False where every size goes to the heap: without large pages, and in builds that check memory.
    static bool IsPooling();
};

} // namespace Engine
