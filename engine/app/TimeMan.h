#pragma once
// The frame counter and the four clocks: real, game (stops while paused), active (stops while the
// window is inactive) and idle (since the last input event).

#include <memory>

#include "app/Clock.h"
#include "core/Singleton.h"
#include "core/Serializable.h"

namespace Engine
{

class CTimeMan : public CSingletonOf<CTimeMan>, public ISerializable
{
public:
    // Without a clock the machine's steady clock is used.
    explicit CTimeMan(std::unique_ptr<IClock> iClock = nullptr);

    void Tick();
    // Called when the game starts: all clocks to 0, the game runs.
    void Reset();

    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    uint32_t GetFrameCount() const { return mFrameCount; }
    double GetRealTime() const { return mRealTime; }
    double GetRealDelta() const { return mRealDelta; }
    double GetGameTime() const { return mGameTime; }
    double GetGameDelta() const { return mGameDelta; }
    double GetActiveTime() const { return mActiveTime; }
    double GetActiveDelta() const { return mActiveDelta; }
    double GetIdleTime() const { return mIdleTime; }
    void ResetIdleTime() { mIdleTime = 0.0; }

    bool IsActualPaused() const { return mActualPaused; }
    void SetActualPaused(bool iPaused) { mActualPaused = iPaused; }
    bool IsInactive() const { return mInactive; }
    void SetInactive(bool iInactive) { mInactive = iInactive; }

private:
    std::unique_ptr<IClock> mClock;
    uint64_t mLastCounter = 0;
    uint64_t mCurrentCounter = 0;
    uint64_t mFrequency = 1;
    double mSecondsPerTick = 1.0;
    uint32_t mFrameCount = 0;
    double mRealTime = 0.0;
    double mRealDelta = 0.0;
    double mGameTime = 0.0;
    double mGameDelta = 0.0;
    bool mActualPaused = true;
    double mActiveTime = 0.0;
    double mActiveDelta = 0.0;
    bool mInactive = false;
    double mIdleTime = 0.0;
    bool mFirstTick = true;
};

} // namespace Engine
