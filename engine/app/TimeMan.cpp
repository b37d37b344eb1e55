/*
 * Turns the counter of an IClock into per-frame deltas and running totals in seconds. Tick
 * measures the time since the previous Tick and adds it to the real and idle totals, and to the
 * game and active totals unless their flag holds them back. Reset and Deserialize both set
 * mFirstTick, so the next Tick measures zero and the time before it is not counted.
 */
#include "app/TimeMan.h"

#include "app/SteadyClock.h"

namespace Engine
{

CTimeMan::CTimeMan(std::unique_ptr<IClock> iClock) : mClock(iClock ? std::move(iClock) : std::make_unique<CSteadyClock>())
{
    mFrequency = mClock->GetFrequency();
    // A frequency of 0 would make the factor below infinite.
    if (mFrequency == 0)
        mFrequency = 1;
    mSecondsPerTick = 1.0 / static_cast<double>(mFrequency);
}

void CTimeMan::Tick()
{
    mCurrentCounter = mClock->GetCounter();
    if (mFirstTick)
    {
        // There is no earlier reading to subtract, so this frame gets a delta of 0 but still
        // raises mFrameCount.
        mLastCounter = mCurrentCounter;
        mFirstTick = false;
    }
    // A counter that went backwards counts as no time.
    uint64_t ticks = mCurrentCounter >= mLastCounter ? mCurrentCounter - mLastCounter : 0;
    mRealDelta = static_cast<double>(ticks) * mSecondsPerTick;
    mLastCounter = mCurrentCounter;
    ++mFrameCount;
    mRealTime += mRealDelta;
    mIdleTime += mRealDelta;
    if (mActualPaused)
    {
        mGameDelta = 0.0;
    }
    else
    {
        mGameDelta = mRealDelta;
        mGameTime += mGameDelta;
    }
    if (mInactive)
    {
        mActiveDelta = 0.0;
    }
    else
    {
        mActiveDelta = mRealDelta;
        mActiveTime += mActiveDelta;
    }
}

void CTimeMan::Reset()
{
    mRealTime = mGameTime = mActiveTime = mIdleTime = 0.0;
    mRealDelta = mGameDelta = mActiveDelta = 0.0;
    mFrameCount = 0;
    mFirstTick = true;
    mActualPaused = false;
}

bool CTimeMan::Serialize(CStream& iStream)
{
    return iStream.WriteValue(mFrameCount) && iStream.WriteValue(mRealTime) && iStream.WriteValue(mGameTime) &&
           iStream.WriteValue(mActiveTime);
}

bool CTimeMan::Deserialize(CStream& iStream)
{
    // Read into locals first, so a stream that ends early leaves the clocks as they were.
    uint32_t frameCount;
    double realTime, gameTime, activeTime;
    if (!iStream.ReadValue(frameCount) || !iStream.ReadValue(realTime) || !iStream.ReadValue(gameTime) ||
        !iStream.ReadValue(activeTime))
        return false;
    mFrameCount = frameCount;
    mRealTime = realTime;
    mGameTime = gameTime;
    mActiveTime = activeTime;
    mFirstTick = true;
    return true;
}

} // namespace Engine
