/*
 * Runs a small state machine on two clocks: game time decides when a run begins and ends, while
 * real time advances the emitter. Start only draws the time of the first run; Update then goes
 * from waiting to running, and from there back to waiting or to finished. mActive is kept apart
 * from that state and holds whether the library still had something to play.
 */
#include "particles/DelayParticleSystemUpdateStrategy.h"

#include "app/TimeMan.h"
#include "core/Random.h"
#include "particles/MagicEmitter.h"
#include "particles/ParticleCall.h"
#include "particles/ParticleSystem.h"

namespace Engine
{

namespace
{

float GameTimeNow()
{
    CTimeMan* time = CTimeMan::Instance();
    return time ? float(time->GetGameTime()) : 0.0f;
}

} // namespace

void CDelayParticleSystemUpdateStrategy::DrawNextStart(float iNow)
{
    // The engine's generator, so that a recorded run repeats.
    const float share = float(CRandom::Shared().Next()) / float(CRandom::kMax);
    const float low = mSystem.GetRandomDelayMin(), high = mSystem.GetRandomDelayMax();
    // With a minimum of 1, a maximum of 3 and a share of 0.5, a call at time 10 gives 12.
    mNextStart = iNow + low + (high - low) * share;
}

void CDelayParticleSystemUpdateStrategy::Start(bool)
{
    CMagicEmitter* emitter = mSystem.GetEmitterInstance();
    if (!emitter)
        return;
    mState = StateWaiting;
    mRepeat = mSystem.GetLoop() > 0;
    {
        CParticleCallGuard guard(ParticleLock());
        mDuration = float(Magic_GetDuration(emitter->GetHandle()) * 0.001);
    }
    mActive = false;
    DrawNextStart(GameTimeNow());
}

void CDelayParticleSystemUpdateStrategy::Stop(bool iNotify)
{
    mNextStart = 0.0f;
    mState = StateFinished;
    mActive = false;
    if (CMagicEmitter* emitter = mSystem.GetEmitterInstance())
    {
        CParticleCallGuard guard(ParticleLock());
        Magic_Stop(emitter->GetHandle());
    }
    Stopped(iNotify);
}

void CDelayParticleSystemUpdateStrategy::SetInterrupt(bool iInterrupt, bool iNotify)
{
    // An interrupt also cancels the schedule, so no further run begins; particles already alive
    // are still advanced by Update.
    if (iInterrupt)
    {
        mState = StateFinished;
        mNextStart = 0.0f;
    }
    InterruptEmitter(iInterrupt, iNotify);
}

bool CDelayParticleSystemUpdateStrategy::Update(bool iNotify)
{
    CMagicEmitter* emitter = mSystem.GetEmitterInstance();
    if (!emitter)
        return false;
    const HM_EMITTER handle = emitter->GetHandle();
    const float now = GameTimeNow();
    CTimeMan* time = CTimeMan::Instance();
    const double delta = time ? time->GetRealDelta() : 0.0;
    bool result;
    // Done in every state, so that the last run's particles go on dying out while the next run is
    // awaited.
    if (mActive)
    {
        CParticleCallGuard guard(ParticleLock());
        mActive = Magic_Update(handle, delta * 1000.0) != 0;
    }
    if (mState == StateWaiting)
    {
        if (mNextStart < now)
        {
            mState = StateRunning;
            mSystem.UpdateEmitterTransform();
            {
                CParticleCallGuard guard(ParticleLock());
                // A run whose particles are still dying out goes on emitting; otherwise it begins afresh.
                if (mActive && Magic_IsInterrupt(handle))
                    Magic_SetInterrupt(handle, false);
                else
                    Magic_Restart(handle);
                Magic_SetPosition(handle, 0.0);
            }
            mActive = true;
            Started(iNotify);
        }
        // Waiting counts as playing even with no particle alive; otherwise the system would stop
        // during the pause.
        result = true;
    }
    else
    {
        result = mActive;
        // A run that was due at 12 and lasts 2 ends at the first update past 14.
        if (mState == StateRunning && now > mNextStart + mDuration)
        {
            if (mRepeat)
            {
                mState = StateWaiting;
                // Read anew for the run after the next one: looping switched off during a run
                // still leaves one more to play.
                mRepeat = mSystem.GetLoop() > 0;
                DrawNextStart(now);
            }
            else
                mState = StateFinished;
            {
                CParticleCallGuard guard(ParticleLock());
                Magic_SetInterrupt(handle, true);
            }
            Stopped(iNotify);
        }
    }
    CParticleCallGuard guard(ParticleLock());
    mSystem.StoreProgress(float(Magic_GetPosition(handle) * 0.001));
    return result;
}

} // namespace Engine
