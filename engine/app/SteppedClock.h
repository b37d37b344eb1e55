#pragma once
// A clock that moves on by a fixed step each time it is read: once per frame, so every frame lasts the
// same time whatever the machine's speed (reproducible runs, recordings, tests of the real executable).

#include "app/Clock.h"

namespace Engine
{

class CSteppedClock : public IClock
{
public:
    explicit CSteppedClock(uint32_t iStepMilliseconds) : mStep(iStepMilliseconds) {}
    uint64_t GetCounter() override { return mCounter += mStep; }
    uint64_t GetFrequency() override { return 1000; }

private:
    uint64_t mStep;
    uint64_t mCounter = 0;
};

} // namespace Engine
