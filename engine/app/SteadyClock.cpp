/*
 * Reads std::chrono::steady_clock as whole nanoseconds, matching the 1000000000 ticks per second
 * that GetFrequency reports.
 */
#include "app/SteadyClock.h"

#include <chrono>

namespace Engine
{

uint64_t CSteadyClock::GetCounter()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

} // namespace Engine
