/*
 * Wraps a library emitter handle, lists its inner emitters once at construction and takes the
 * library's lock around its own calls.
 */
#include "particles/MagicEmitter.h"

#include "particles/ParticleCall.h"

namespace Engine
{

CMagicEmitter::CMagicEmitter(HM_EMITTER iHandle, bool iOwnsHandle, bool iEnumerateInner)
    : mHandle(iHandle), mOwnsHandle(iOwnsHandle)
{
    if (!iEnumerateInner)
        return;
    CParticleCallGuard guard(ParticleLock());
    const int count = Magic_GetEmitterCount(iHandle);
    for (int i = 0; i < count; ++i)
        if (HM_EMITTER inner = Magic_GetEmitter(iHandle, i))
            mInner.push_back(std::make_unique<CMagicEmitter>(inner, false, false));
}

CMagicEmitter::~CMagicEmitter()
{
    // The inner records do not own their handles, so they go before the emitter they were listed
    // from is unloaded.
    mInner.clear();
    if (mOwnsHandle && mHandle)
    {
        CParticleCallGuard guard(ParticleLock());
        Magic_UnloadEmitter(mHandle);
    }
}

std::unique_ptr<CMagicEmitter> CMagicEmitter::Duplicate() const
{
    HM_EMITTER copy = 0;
    {
        CParticleCallGuard guard(ParticleLock());
        if (Magic_DuplicateEmitter(mHandle, &copy) != MAGIC_SUCCESS || !copy)
            return nullptr;
    }
    // The new record owns the copied handle and unloads it when destroyed.
    return std::make_unique<CMagicEmitter>(copy, true, true);
}

} // namespace Engine
