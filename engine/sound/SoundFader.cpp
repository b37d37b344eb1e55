/*
 * Keeps the timing and the saved record that fades share. Advance measures the time since
 * mStartTime on the sound clock, calls the subclass's Finish when the duration is up, then clears
 * mActive, so CSoundMan::CancelFader does not run Finish again.
 */
#include "sound/SoundFader.h"

#include <cmath>

#include "sound/Sound.h"

namespace Engine
{

namespace
{
constexpr float kShortestFade = 0.0001f;

// NaN, infinities, negatives and 0.0001 itself all become 0.0002; 0.5 stays 0.5.
float ValidDuration(float iDuration)
{
    return std::isfinite(iDuration) && iDuration > kShortestFade ? iDuration : kShortestFade * 2.0f;
}
} // namespace

CSoundFader::CSoundFader(uint32_t iKind, CSound* iSound, float iDuration, float iVolume)
    : mKind(iKind), mSound(iSound), mDuration(ValidDuration(iDuration)), mVolume(iVolume)
{
}

bool CSoundFader::Advance()
{
    if (!mActive || !mSound->IsPlaying())
        return false;
    mElapsed = CSound::GetClock() - mStartTime;
    if (mElapsed >= mDuration)
    {
        Finish();
        mActive = false;
        return false;
    }
    return true;
}

void CSoundFader::SetSoundVolume(float iVolume)
{
    mSound->mVolume.SetValue(iVolume);
}

bool CSoundFader::Serialize(CStream& iStream)
{
    return iStream.WriteValue(mKind) && iStream.WriteValue(mDuration) && iStream.WriteValue(mVolume) &&
           iStream.WriteValue(mStartTime) && WriteBool(iStream, mActive);
}

bool CSoundFader::Deserialize(CStream& iStream)
{
    uint32_t kind;
    // Reading ends at the first failure, so earlier fields may already hold stored values when
    // this returns false.
    if (!iStream.ReadValue(kind) || kind != mKind || !iStream.ReadValue(mDuration) ||
        !iStream.ReadValue(mVolume) || !iStream.ReadValue(mStartTime) || !ReadBool(iStream, mActive))
        return false;
    // Stored bare: a fade from a damaged record still ends, and at a volume a sound can have.
    mDuration = ValidDuration(mDuration);
    if (!std::isfinite(mVolume))
        mVolume = 1.0f;
    if (!std::isfinite(mStartTime))
        mStartTime = 0.0f;
    return true;
}

} // namespace Engine
