/*
 * Runs an effect's clock and turns it into a fraction of the run. Start sets the span, then each
 * Update converts the current time to elapsed time and passes the fraction to the kind's
 * ApplyProgress. Deserialize restores only the numbers, so the look follows at the next Refresh,
 * SetElapsed or active Update.
 */
#include "render/PostEffect.h"

#include <algorithm>
#include <cmath>

#include "render/FadePostEffect.h"

namespace Engine
{

std::unique_ptr<CPostEffect> CPostEffect::Create(int32_t iKind)
{
    if (iKind == kKindFade)
        return std::make_unique<CFadePostEffect>();
    return nullptr;
}

bool CPostEffect::Serialize(CStream& iStream)
{
    return iStream.WriteValue(mKind) && WriteBool(iStream, mActive) && iStream.WriteValue(mStartTime) &&
           iStream.WriteValue(mDuration) && iStream.WriteValue(mElapsed);
}

bool CPostEffect::Deserialize(CStream& iStream)
{
    int32_t kind;
    bool active;
    float startTime, duration, elapsed;
    if (!iStream.ReadValue(kind) || kind != mKind || !ReadBool(iStream, active) ||
        !iStream.ReadValue(startTime) || !iStream.ReadValue(duration) || !iStream.ReadValue(elapsed))
        return false;
    // A record with times that are not numbers would poison every later frame.
    if (!std::isfinite(startTime) || !std::isfinite(duration) || !std::isfinite(elapsed) || duration < 0.0f)
        return false;
    mActive = active && duration > kMinDuration;
    mStartTime = startTime;
    mDuration = duration;
    mElapsed = std::clamp(elapsed, 0.0f, duration);
    return true;
}

void CPostEffect::Start(float iDuration, float iNow)
{
    // Written as a negation so that a NaN duration is refused too.
    if (mActive || !(iDuration > kMinDuration))
        return;
    mDuration = iDuration;
    mStartTime = iNow;
    SetElapsed(0.0f);
    mActive = true;
}

void CPostEffect::SetElapsed(float iElapsed)
{
    mElapsed = std::clamp(iElapsed, 0.0f, mDuration);
    ApplyProgress(Fraction());
}

bool CPostEffect::Update(float iNow)
{
    if (!mActive)
        return false;
    float passed = iNow - mStartTime;
    // The unclamped time decides the end, after the final look is applied: start 10, duration 2,
    // now 12.5 gives elapsed 2, fraction 1, then false.
    SetElapsed(passed);
    if (passed > mDuration)
    {
        mActive = false;
        return false;
    }
    return true;
}

} // namespace Engine
