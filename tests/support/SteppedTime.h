#pragma once
// Real time that moves by whole milliseconds when told, installed as the time manager for as long as it
// lives: effects that run on real time are sampled at exact points of their run.

#include <memory>

#include "app/TimeMan.h"
#include "support/StepClock.h"

namespace Engine::Test
{

class CSteppedTime
{
public:
    CSteppedTime()
    {
        auto clock = std::make_unique<CStepClock>(1000);
        mClock = clock.get();
        mTime = std::make_unique<CTimeMan>(std::move(clock));
        mPrevious = CTimeMan::Instance();
        CTimeMan::SetInstance(mTime.get());
        mTime->Reset();
        mTime->Tick();
    }
    ~CSteppedTime() { CTimeMan::SetInstance(mPrevious); }
    CSteppedTime(const CSteppedTime&) = delete;
    CSteppedTime& operator=(const CSteppedTime&) = delete;

    void Advance(uint64_t iMilliseconds)
    {
        mClock->Step(iMilliseconds);
        mTime->Tick();
    }

private:
    CStepClock* mClock;
    std::unique_ptr<CTimeMan> mTime;
    CTimeMan* mPrevious;
};

} // namespace Engine::Test
