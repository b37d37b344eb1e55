#pragma once
// The machine's monotonic clock in nanoseconds.

#include "app/Clock.h"

namespace Engine
{

class CSteadyClock : public IClock
{
public:
    uint64_t GetCounter() override;
    uint64_t GetFrequency() override { return 1000000000ull; }
};

} // namespace Engine
