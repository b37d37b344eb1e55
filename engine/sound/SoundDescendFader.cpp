/*
 * Sets the volume by the share of the fade still left.
 */
#include "sound/SoundDescendFader.h"

#include <algorithm>

#include "sound/Sound.h"

namespace Engine
{

bool CSoundDescendFader::Update()
{
    if (!Advance())
        return false;
    // With duration 4, elapsed 1 and volume 0.8, this sets 3 / 4 × 0.8 = 0.6.
    SetSoundVolume(std::clamp((mDuration - mElapsed) / mDuration * mVolume, 0.0f, std::max(0.0f, mVolume)));
    return true;
}

void CSoundDescendFader::Start()
{
    SetSoundVolume(mVolume);
    mStartTime = CSound::GetClock();
    mElapsed = 0.0f;
}

void CSoundDescendFader::Finish()
{
    mElapsed = 0.0f;
    mStartTime = 0.0f;
    // Stopped before the volume returns, or the sound would jump back to full loudness.
    mSound->Stop();
    SetSoundVolume(mVolume);
}

} // namespace Engine
