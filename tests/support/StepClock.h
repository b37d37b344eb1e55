#pragma once
// A clock that stands still until told to move on by whole ticks: with one tick per frame at the frame
// rate as its frequency, game time steps exactly one frame at a time, free of rounding drift.

#include <cstdint>

#include "app/Clock.h"

namespace Engine::Test
{

class CStepClock : public IClock
{
public:
    explicit CStepClock(uint64_t iTicksPerSecond = 60) : mFrequency(iTicksPerSecond) {}
    uint64_t GetCounter() override { return mCounter; }
    uint64_t GetFrequency() override { return mFrequency; }
    void Step(uint64_t iTicks = 1) { mCounter += iTicks; }

private:
    uint64_t mFrequency;
    uint64_t mCounter = 0;
};

} // namespace Engine::Test
