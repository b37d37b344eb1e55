#pragma once
// Every call into the particle library is made holding the library's one process-wide lock: effects load
// on the loading thread while the main thread runs and draws them, and the library keeps shared state
// (the locked particle type) between calls.

#include <mutex>

#include "CallLock.h"
#include "Magic.h"

namespace Engine
{

using CParticleCallGuard = std::lock_guard<ParticleFx::CCallLock>;

inline ParticleFx::CCallLock& ParticleLock()
{
    return ParticleFx::CCallLock::Instance();
}

} // namespace Engine
