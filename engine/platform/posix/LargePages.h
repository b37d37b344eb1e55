#pragma once
// Memory in blocks the system may back with large pages. A walk over many objects then misses the
// processor's address translation cache far less often than with the small pages the heap uses.

#include <cstddef>

namespace Engine
{

class CLargePages
{
public:
    static constexpr size_t kBlockBytes = size_t(2) << 20;

    // Whether the system backs such blocks with large pages when asked (its transparent large pages are
    // on always or on request). Read once.
    static bool IsAvailable();
    // A zeroed, writable block of kBlockBytes aligned to kBlockBytes, or null when the system has no
    // memory to give. Blocks are never given back.
    static void* AllocateBlock();
};

} // namespace Engine
