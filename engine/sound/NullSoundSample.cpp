/*
 * Only the playing flag changes here, under the sample lock; Update calls Stop while holding that
 * lock, so the lock must let its owner enter again.
 */
#include "sound/NullSoundSample.h"

#include <mutex>

namespace Engine
{

CNullSoundSample::CNullSoundSample(int32_t iBufferSize) : CSoundSample(iBufferSize)
{
    mInitialized = true;
}

void CNullSoundSample::Play()
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    mIsPlaying = true;
}

void CNullSoundSample::Stop()
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    mIsPlaying = false;
}

bool CNullSoundSample::Update()
{
    std::lock_guard<CCountedLock> lock(mSampleLock);
    if (mIsPlaying)
        Stop();
    return false;
}

} // namespace Engine
