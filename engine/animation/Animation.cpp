/*
 * Moves one animation's progress along game time and runs its script handlers when it starts and
 * stops. Advance derives progress from a time base, the start time and start progress noted by
 * Start, then calls OnProgressChanged so that a derived kind can apply it. Play, Resume and
 * StartPlaying attach the animation to its target's set before setting mStarted and calling Start.
 * Values set through the properties pass the setters here, while loaded values are stored bare and
 * repaired by BringIntoRange.
 */
#include "animation/Animation.h"

#include <atomic>
#include <cmath>

#include "animation/AnimationListener.h"
#include "animation/AnimationVisitor.h"
#include "animation/AttachedAnimations.h"
#include "app/TimeMan.h"
#include "core/Format.h"
#include "scene/GameObject.h"
#include "script/LuaMan.h"

namespace Engine
{

namespace
{
std::atomic<uint32_t> sNextUid{0};

std::string MakeUid()
{
    // fetch_add returns the old count, so the first animation gets "0" and the 27th "1a".
    return Format("%x", sNextUid.fetch_add(1));
}
} // namespace

CAnimation::CAnimation(const std::string& iName, CGameObject* iTarget)
    : mName("name", iName, ""), mProgress("progress", 0.0f, 0.0f), mDuration("duration", 0.0f, 0.0f),
      mLoop("loop", false, false), mStartPlaying("start_playing", false, false), mOnStart("on_start", "", ""),
      mOnStop("on_stop", "", ""), mTarget(iTarget), mUid(MakeUid())
{
    mProgress.SetSetter(this, &CAnimation::SetProgressValue);
    mProgress.SetOnChanged(this, &CAnimation::OnProgressProperty);
    mDuration.SetSetter(this, &CAnimation::SetDurationValue);
    mDuration.SetOnChanged(this, &CAnimation::OnDurationProperty);
    for (CProperty* property : std::initializer_list<CProperty*>{&mName, &mProgress, &mDuration, &mLoop,
                                                                 &mStartPlaying, &mOnStart, &mOnStop})
        mProperties.Add(property);
}

// Virtual calls made during destruction reach only this class's versions, so an overridden Release
// does not run from here.
CAnimation::~CAnimation()
{
    // Whoever deletes an animation (its set, its object, the manager) may not have told the manager.
    Release();
    DetachFromTarget();
}

void CAnimation::Release()
{
    if (mManager)
        mManager->OnAnimationReleased(this);
}

void CAnimation::DetachFromTarget()
{
    // The target is held as a bare pointer, so a non-null one must still be alive here.
    if (mTarget)
        mTarget->GetAttachedAnimations().Remove(this);
}

float CAnimation::GetTime()
{
    CTimeMan* time = CTimeMan::Instance();
    return time ? static_cast<float>(time->GetGameTime()) : 0.0f;
}

void CAnimation::Start()
{
    // The time base is taken before on_start runs, so a handler that plays the animation again
    // does not have its new base overwritten.
    mStartTime = GetTime();
    mStartProgress = GetProgress();
    CallHandler(mOnStart.GetValue());
}

void CAnimation::Stop()
{
    CallHandler(mOnStop.GetValue());
}

void CAnimation::Activate()
{
    mActive = true;
    OnProgressChanged();
}

void CAnimation::Deactivate()
{
    mActive = false;
}

bool CAnimation::ConflictsWith(CAnimation* iOther)
{
    // Two animations without a target also conflict, since their null targets compare equal.
    return iOther == this || (iOther && iOther->mTarget == mTarget);
}

bool CAnimation::ReadXml(const pugi::xml_node& iElement)
{
    mProperties.ReadXml(iElement);
    BringIntoRange();
    return true;
}

void CAnimation::BringIntoRange()
{
    // Read values are stored bare: a duration that is no number counts as none, and the progress is
    // clamped as its setter would.
    if (!std::isfinite(mDuration.GetValue()))
        mDuration.StoreValue(0.0f);
    // Comes after the duration repair because the clamp reads its limit from the duration.
    StoreClampedProgress(mProgress.GetValue());
}

void CAnimation::Accept(CAnimationVisitor& iVisitor)
{
    iVisitor.Visit(this);
}

// Copies the properties and the time base, but leaves target, uid, manager and the started and
// active flags alone.
void CAnimation::CopyFrom(CAnimation& iOther)
{
    if (&iOther == this)
        return;
    mProperties.CopyFrom(iOther.mProperties);
    mStartTime = iOther.mStartTime;
    mStartProgress = iOther.mStartProgress;
}

void CAnimation::ApplyEnd()
{
    OnProgressChanged();
}

bool CAnimation::Serialize(CStream& iStream)
{
    uint32_t kind = static_cast<uint32_t>(mKind);
    return iStream.WriteValue(kind) && CRegistryObject::Serialize(iStream) &&
           mProperties.Serialize(iStream) && WriteBool(iStream, mStarted) && WriteBool(iStream, mActive) &&
           iStream.WriteValue(mStartTime) && iStream.WriteValue(mStartProgress);
}

bool CAnimation::Deserialize(CStream& iStream)
{
    // The kind is checked before any member is touched; a failure further on can leave the members
    // partly read.
    uint32_t kind;
    if (!iStream.ReadValue(kind) || kind != static_cast<uint32_t>(mKind))
        return false;
    if (!CRegistryObject::Deserialize(iStream) || !mProperties.Deserialize(iStream) ||
        !ReadBool(iStream, mStarted) || !ReadBool(iStream, mActive) || !iStream.ReadValue(mStartTime) ||
        !iStream.ReadValue(mStartProgress))
        return false;
    BringIntoRange();
    if (!std::isfinite(mStartTime))
        mStartTime = 0.0f;
    // With a NaN in the time base, the end test in Advance would never be true.
    if (!std::isfinite(mStartProgress))
        mStartProgress = 0.0f;
    return true;
}

void CAnimation::Advance()
{
    if (!mStarted)
        return;
    float now = GetTime();
    float duration = GetDuration();
    if (duration <= 0.0f)
    {
        // Nothing to play through: the animation ends at once, showing where it ends.
        mProgress.StoreValue(0.0f);
        if (mActive)
            ApplyEnd();
        Finish();
        return;
    }
    // Recomputed from the base, so frame times add no drift. Start progress 0.5 at time 10 gives
    // 2.5 at time 12; with duration 2, looping shows 0.5, otherwise 2 is shown and the animation
    // finishes.
    float progress = mStartProgress + (now - mStartTime);
    // What the progress setter and its change callback do, without the calls through them: this runs
    // for every animation every frame.
    if (IsLooping())
    {
        StoreClampedProgress(std::fmod(progress, duration));
        OnProgressChanged();
        return;
    }
    StoreClampedProgress(progress);
    OnProgressChanged();
    if (progress >= duration)
        Finish();
}

void CAnimation::Finish()
{
    if (!mStarted)
        return;
    // Cleared first: an on_stop that plays the animation again starts it afresh.
    mStarted = false;
    Stop();
}

void CAnimation::Play()
{
    Attach();
    // Activate applies the current progress, so it is zeroed first to avoid showing the old
    // position.
    mProgress.SetValue(0.0f);
    Deactivate();
    Activate();
    mProgress.SetValue(0.0f);
    if (!mStarted)
    {
        // Set before Start, so an on_start that calls Play restarts the time base instead of
        // running on_start again.
        mStarted = true;
        Start();
    }
    else
    {
        // Already running: it starts over from here, not from where it started before.
        mStartTime = GetTime();
        mStartProgress = 0.0f;
    }
}

void CAnimation::Resume()
{
    Attach();
    Deactivate();
    Activate();
    // A running animation keeps its time base; a halted one gets a new base at its current
    // progress.
    if (!mStarted)
    {
        mStarted = true;
        Start();
    }
}

void CAnimation::Halt()
{
    Finish();
}

void CAnimation::StartPlaying()
{
    if (mTarget)
        mTarget->GetAttachedAnimations().Set(this, true);
    if (!mStarted)
    {
        mStarted = true;
        Start();
    }
}

void CAnimation::Attach()
{
    if (mTarget)
        mTarget->GetAttachedAnimations().Set(this, true);
}

void CAnimation::CallHandler(const std::string& iCode)
{
    if (iCode.empty())
        return;
    // The object goes away: nothing of it may run any more.
    if (mTarget && mTarget->IsDestroyNotified())
        return;
    // The copy keeps the text intact if the script changes the property iCode refers to.
    if (CLuaMan* lua = CLuaMan::Instance())
        lua->ExecuteWithArgument(std::string(iCode), GetId());
}

void CAnimation::StoreClampedProgress(float iValue)
{
    float limit = std::max(0.0f, GetDuration());
    // Written as a negation so that NaN also becomes 0. With duration 2, -1 gives 0 and 5 gives 2.
    if (!(iValue > 0.0f))
        iValue = 0.0f;
    else if (iValue > limit)
        iValue = limit;
    mProgress.StoreValue(iValue);
}

void CAnimation::SetProgressValue(CSimpleProperty<float>&, const float& iValue)
{
    StoreClampedProgress(iValue);
}

void CAnimation::SetDurationValue(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(std::isfinite(iValue) ? iValue : 0.0f);
    // Clamps progress again to the new duration: 3 becomes 2 when the duration shrinks to 2.
    mProgress.SetValue(GetProgress());
}

} // namespace Engine
