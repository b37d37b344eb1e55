#pragma once
// Runs with random pauses between them: each run waits a random delay of game time, plays the emitter's
// duration, then is interrupted so its particles die out; with looping the next run is drawn afresh.

#include <cstdint>

#include "particles/ParticleSystemUpdateStrategy.h"

namespace Engine
{

class CDelayParticleSystemUpdateStrategy : public CParticleSystemUpdateStrategy
{
public:
    enum State : int32_t
    {
        StateWaiting = 0,
        StateRunning = 1,
        StateFinished = 2
    };

    using CParticleSystemUpdateStrategy::CParticleSystemUpdateStrategy;

    void Start(bool iNotify) override;
    void Stop(bool iNotify) override;
    void SetInterrupt(bool iInterrupt, bool iNotify) override;
    bool Update(bool iNotify) override;

    int32_t GetState() const { return mState; }
    float GetNextStart() const { return mNextStart; }

private:
    // The next start: now plus a delay drawn between the system's minimum and maximum.
    void DrawNextStart(float iNow);

    int32_t mState = StateWaiting;
    float mNextStart = 0.0f;
    bool mActive = false;
    bool mRepeat = false;
    float mDuration = 0.0f;
};

} // namespace Engine
