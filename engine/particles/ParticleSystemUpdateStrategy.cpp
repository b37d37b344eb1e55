/*
 * Passes an interrupt flag to the particle library, then reports it to the listener as a stop or a
 * start.
 */
#include "particles/ParticleSystemUpdateStrategy.h"

#include "particles/MagicEmitter.h"
#include "particles/ParticleCall.h"
#include "particles/ParticleSystem.h"

namespace Engine
{

void CParticleSystemUpdateStrategy::InterruptEmitter(bool iInterrupt, bool iNotify)
{
    if (CMagicEmitter* emitter = mSystem.GetEmitterInstance())
    {
        // The guard ends with this block, before the listener is told.
        CParticleCallGuard guard(ParticleLock());
        Magic_SetInterrupt(emitter->GetHandle(), iInterrupt);
    }
    if (iInterrupt)
        Stopped(iNotify);
    else
        Started(iNotify);
}

} // namespace Engine
