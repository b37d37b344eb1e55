/*
 * Start silences the sound and plays it afresh, Update raises the volume in proportion to the
 * elapsed time, and Finish sets the full target volume.
 */
#include "sound/SoundAscendFader.h"

#include <algorithm>

#include "sound/Sound.h"

namespace Engine
{

bool CSoundAscendFader::Update()
{
    if (!Advance())
        return false;
    // With 1 s of a 4 s fade gone and a target of 0.8 this sets 0.2. The inner max keeps the upper
    // bound from dropping below the lower one, which clamp does not allow.
    SetSoundVolume(std::clamp(mElapsed / mDuration * mVolume, 0.0f, std::max(0.0f, mVolume)));
    return true;
}

void CSoundAscendFader::Start()
{
    mStartTime = CSound::GetClock();
    mElapsed = 0.0f;
    // Restarted from silence, even when it was already sounding.
    mSound->Stop();
    // Play ignores a sound that is still playing, hence the Stop before it; the volume is zeroed
    // before the first note.
    SetSoundVolume(0.0f);
    mSound->Play(mChannel);
}

void CSoundAscendFader::Finish()
{
    SetSoundVolume(mVolume);
    mElapsed = 0.0f;
    mStartTime = 0.0f;
}

bool CSoundAscendFader::Serialize(CStream& iStream)
{
    return CSoundFader::Serialize(iStream) && iStream.WriteValue(mChannel);
}

bool CSoundAscendFader::Deserialize(CStream& iStream)
{
    return CSoundFader::Deserialize(iStream) && iStream.ReadValue(mChannel);
}

} // namespace Engine
