/*
 * Runs a change between two objects and keeps its timing, while the kinds decide how a moment of
 * it looks. Start makes an animator, and each Update lets it set the elapsed time; SetElapsed then
 * calls ApplyProgress, where the kind turns that time into a picture. The animator exists only for
 * the length of a run, so its presence is what Update reports and what the saved record notes.
 * Objects and registry are plain pointers that this class does not own.
 */
#include "game/ObjectTransition.h"

#include <algorithm>
#include <cmath>

#include "core/Registry.h"
#include "game/ObjectTransitionAlpha.h"
#include "game/ObjectTransitionAnimator.h"
#include "game/ObjectTransitionMove.h"
#include "render/Renderer.h"
#include "scene/GameObject.h"

namespace Engine
{

std::unique_ptr<CObjectTransition> CObjectTransition::Create(int32_t iKind)
{
    if (iKind == kKindAlpha)
        return std::make_unique<CObjectTransitionAlpha>();
    if (iKind == kKindMove)
        return std::make_unique<CObjectTransitionMove>();
    return nullptr;
}

CObjectTransition::CObjectTransition(int32_t iKind) : mKind(iKind) {}

CObjectTransition::~CObjectTransition() = default;

void CObjectTransition::SetObjects(CGameObject* iFrom, CGameObject* iTo)
{
    mFrom = iFrom;
    mTo = iTo;
}

void CObjectTransition::SetElapsed(float iElapsed)
{
    // Kept within the run: with a duration of 2, an elapsed time of 3 becomes 2 and -1 becomes 0.
    mElapsed = std::clamp(iElapsed, 0.0f, std::max(mDuration, 0.0f));
    ApplyProgress();
}

float CObjectTransition::Progress() const
{
    // Avoids dividing by a length of zero. Otherwise 0.5 seconds of a run of 2 give 0.25.
    if (!(mDuration > kMinDuration))
        return 0.0f;
    return std::clamp(mElapsed / mDuration, 0.0f, 1.0f);
}

void CObjectTransition::Start(bool iBackward, float iNow)
{
    Finish();
    mAnimator = std::make_unique<CObjectTransitionAnimator>(*this);
    // Sets the elapsed time to the starting end, so the kind has applied its first state before
    // the objects are made visible below.
    mAnimator->Start(iBackward, iNow);
    if (mFrom)
        mFrom->mVisible.SetValue(true);
    if (mTo)
        mTo->mVisible.SetValue(true);
}

bool CObjectTransition::Update(float iNow)
{
    if (mAnimator)
    {
        mAnimator->Update(iNow);
        // The animator ends itself once its time is over; dropping it here makes this same call
        // return false.
        if (!mAnimator->IsActive())
            mAnimator.reset();
    }
    return mAnimator != nullptr;
}

void CObjectTransition::Finish()
{
    // Taken out first: the visibility handlers that Finish runs may start or replace transitions.
    std::unique_ptr<CObjectTransitionAnimator> animator = std::move(mAnimator);
    // An animator that is no longer active, as a saved record may hold, is dropped without running
    // the end state again.
    if (animator && animator->IsActive())
        animator->Finish();
}

bool CObjectTransition::IsRunning() const
{
    return mAnimator && mAnimator->IsActive();
}

void CObjectTransition::Render()
{
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer)
        return;
    renderer->SetModelViewMatrix(CMatrix3());
    if (mFrom)
        mFrom->Render();
    // Drawn second, so it covers the first object where they overlap.
    if (mTo)
        mTo->Render();
}

bool CObjectTransition::Serialize(CStream& iStream)
{
    // The kind is not part of the record: a reader has to know it beforehand to create the right
    // class.
    int32_t from = mFrom ? mFrom->GetId() : CRegistryObject::kNoId;
    int32_t to = mTo ? mTo->GetId() : CRegistryObject::kNoId;
    if (!iStream.WriteValue(from) || !iStream.WriteValue(to) || !iStream.WriteValue(mElapsed) ||
        !iStream.WriteValue(mDuration) || !WriteBool(iStream, mAnimator != nullptr))
        return false;
    return !mAnimator || mAnimator->Serialize(iStream);
}

bool CObjectTransition::Deserialize(CStream& iStream)
{
    int32_t from, to;
    float elapsed, duration;
    bool animated;
    if (!iStream.ReadValue(from) || !iStream.ReadValue(to) || !mRegistry)
        return false;
    CGameObject* fromObject = mRegistry->FindById<CGameObject>(from);
    CGameObject* toObject = mRegistry->FindById<CGameObject>(to);
    if (!fromObject || !toObject || !iStream.ReadValue(elapsed) || !iStream.ReadValue(duration) ||
        !ReadBool(iStream, animated))
        return false;
    // Times that are not numbers would poison every later frame.
    if (!std::isfinite(elapsed) || !std::isfinite(duration) || duration < 0.0f)
        return false;
    // Everything is read into locals first, so a record refused in this method leaves the current
    // run as it was.
    std::unique_ptr<CObjectTransitionAnimator> animator;
    if (animated)
    {
        animator = std::make_unique<CObjectTransitionAnimator>(*this);
        if (!animator->Deserialize(iStream))
            return false;
    }
    mFrom = fromObject;
    mTo = toObject;
    mDuration = duration;
    // The clamp needs a duration that is not negative, which the check above ensures.
    // ApplyProgress is not called here; Refresh does that.
    mElapsed = std::clamp(elapsed, 0.0f, duration);
    mAnimator = std::move(animator);
    return true;
}

} // namespace Engine
