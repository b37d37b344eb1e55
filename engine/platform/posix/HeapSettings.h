#pragma once
// How the C heap treats memory freed during a frame. The GL driver builds each frame's drawing in
// blocks it allocates and frees every frame; by default the heap hands the freed top back to the system
// and the next frame faults every page of it in again, which can cost several milliseconds a frame.

#include <cstddef>

namespace Engine
{

class CHeapSettings
{
public:
    // Up to this much free memory stays at the top of the heap for the next frame.
    static constexpr size_t kKeptBytes = size_t(64) << 20;
    // Blocks below this size come from the heap, where freed ones are reused, not from mappings of their
    // own that are made and unmade each time.
    static constexpr size_t kMappedFromBytes = size_t(32) << 20;

    // Sets both once, before the window opens; later calls change nothing. False where the heap does not
    // take the settings (a sanitizer's heap).
    static bool KeepFrameMemory();
};

} // namespace Engine
