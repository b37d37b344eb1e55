/*
 * Restarts and stops the system's emitter in the particle library, advances it by real time and
 * reports starts and stops through the base class. Without an emitter Start does nothing and
 * Update reports the end.
 */
#include "particles/DefaultParticleSystemUpdateStrategy.h"

#include "app/TimeMan.h"
#include "particles/MagicEmitter.h"
#include "particles/ParticleCall.h"
#include "particles/ParticleSystem.h"

namespace Engine
{

void CDefaultParticleSystemUpdateStrategy::Start(bool iNotify)
{
    CMagicEmitter* emitter = mSystem.GetEmitterInstance();
    if (!emitter)
        return;
    mSystem.UpdateEmitterTransform();
    {
        CParticleCallGuard guard(ParticleLock());
        Magic_Restart(emitter->GetHandle());
    }
    // The inner scope has released the library's lock by now, so the notice does not run under it.
    Started(iNotify);
}

void CDefaultParticleSystemUpdateStrategy::Stop(bool iNotify)
{
    if (CMagicEmitter* emitter = mSystem.GetEmitterInstance())
    {
        CParticleCallGuard guard(ParticleLock());
        Magic_Stop(emitter->GetHandle());
    }
    Stopped(iNotify);
}

void CDefaultParticleSystemUpdateStrategy::SetInterrupt(bool iInterrupt, bool iNotify)
{
    InterruptEmitter(iInterrupt, iNotify);
}

bool CDefaultParticleSystemUpdateStrategy::Update(bool)
{
    CMagicEmitter* emitter = mSystem.GetEmitterInstance();
    if (!emitter)
        return false;
    CTimeMan* time = CTimeMan::Instance();
    const double delta = time ? time->GetRealDelta() : 0.0;
    CParticleCallGuard guard(ParticleLock());
    // The library counts milliseconds: a delta of 0.016 becomes 16, and a position of 2500 is
    // stored as 2.5.
    const bool running = Magic_Update(emitter->GetHandle(), delta * 1000.0) != 0;
    mSystem.StoreProgress(float(Magic_GetPosition(emitter->GetHandle()) * 0.001));
    return running;
}

} // namespace Engine
