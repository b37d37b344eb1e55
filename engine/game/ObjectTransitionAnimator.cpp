/*
 * Maps real time to the elapsed time of a transition and settles visibility at the end. Start,
 * Update and Finish push their result into the transition through SetElapsed, which redraws its
 * state. Times passed to Update must come from the same clock as the one given to Start.
 */
#include "game/ObjectTransitionAnimator.h"

#include <cmath>

#include "game/ObjectTransition.h"
#include "scene/GameObject.h"

namespace Engine
{

void CObjectTransitionAnimator::Start(bool iBackward, float iNow)
{
    mStartTime = iNow;
    mBackward = iBackward;
    mActive = true;
    mTransition.SetElapsed(iBackward ? mTransition.GetDuration() : 0.0f);
}

void CObjectTransitionAnimator::Update(float iNow)
{
    if (!mActive)
        return;
    float passed = iNow - mStartTime;
    float duration = mTransition.GetDuration();
    // Started at 10 with a duration of 2, time 10.5 gives 0.5 forwards and 1.5 backwards. At
    // exactly 12 the end is shown, but the run finishes only on a later time.
    if (passed <= duration)
        mTransition.SetElapsed(mBackward ? duration - passed : passed);
    else
        Finish();
}

void CObjectTransitionAnimator::Finish()
{
    // Cleared before the setters, so handlers they run already see the run as over.
    mActive = false;
    mTransition.SetElapsed(mBackward ? 0.0f : mTransition.GetDuration());
    // Read again after each setter: a handler of the first may have ended the level.
    if (CGameObject* from = mTransition.GetFrom())
        from->mVisible.SetValue(mBackward);
    if (CGameObject* to = mTransition.GetTo())
        to->mVisible.SetValue(!mBackward);
}

bool CObjectTransitionAnimator::Serialize(CStream& iStream)
{
    return iStream.WriteValue(mStartTime) && WriteBool(iStream, mBackward) && WriteBool(iStream, mActive);
}

bool CObjectTransitionAnimator::Deserialize(CStream& iStream)
{
    float startTime;
    bool backward, active;
    if (!iStream.ReadValue(startTime) || !ReadBool(iStream, backward) || !ReadBool(iStream, active) ||
        !std::isfinite(startTime))
        return false;
    mStartTime = startTime;
    mBackward = backward;
    mActive = active;
    return true;
}

} // namespace Engine
