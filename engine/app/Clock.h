#pragma once
// A high-resolution counter, read through an interface so tests can drive time.

#include <cstdint>

namespace Engine
{

class IClock
{
public:
    virtual ~IClock() = default;
    virtual uint64_t GetCounter() = 0;
    // Counter ticks per second.
    virtual uint64_t GetFrequency() = 0;
};

} // namespace Engine
