/*
 * Keeps the list of animations driving one object without owning them: play requests change it,
 * Update advances its members, and records store it as registry IDs. Set settles conflicts and
 * activates or deactivates, while Attach and Remove touch only the list and its bound flag.
 * Loading looks the IDs up in the animation manager, so the animations must be registered there
 * first.
 */
#include "animation/AttachedAnimations.h"

#include <algorithm>

#include "animation/Animation.h"
#include "animation/AnimationMan.h"

namespace Engine
{

CAnimation* CAttachedAnimations::FindConflicting(CAnimation* iAnimation) const
{
    for (CAnimation* attached : mAnimations)
        if (attached->ConflictsWith(iAnimation))
            return attached;
    return nullptr;
}

void CAttachedAnimations::Set(CAnimation* iAnimation, bool iPlay)
{
    if (!iAnimation)
        return;
    CAnimation* conflicting = FindConflicting(iAnimation);
    if (iPlay)
    {
        if (conflicting == iAnimation)
            return;
        if (conflicting)
        {
            // Taken out first, so whatever Deactivate runs already finds it gone from the list.
            Remove(conflicting);
            conflicting->Deactivate();
        }
        mAnimations.push_back(iAnimation);
        ShowAttached();
        iAnimation->Activate();
    }
    else if (conflicting == iAnimation)
    {
        // A late stop for an animation already replaced never gets here, so its replacement stays
        // attached.
        Remove(iAnimation);
        iAnimation->Deactivate();
    }
}

bool CAttachedAnimations::Attach(CAnimation* iAnimation)
{
    if (!iAnimation || Contains(iAnimation))
        return false;
    mAnimations.push_back(iAnimation);
    ShowAttached();
    return true;
}

void CAttachedAnimations::Remove(CAnimation* iAnimation)
{
    auto found = std::find(mAnimations.begin(), mAnimations.end(), iAnimation);
    if (found != mAnimations.end())
        mAnimations.erase(found);
    ShowAttached();
}

bool CAttachedAnimations::Contains(const CAnimation* iAnimation) const
{
    return std::find(mAnimations.begin(), mAnimations.end(), iAnimation) != mAnimations.end();
}

void CAttachedAnimations::Update()
{
    if (mAnimations.empty())
        return;
    if (mAnimations.size() == 1)
    {
        // Nothing reads the list after this call, so a lone animation needs no copy.
        mAnimations.front()->Advance();
        return;
    }
    // Handlers run during the pass may attach, detach or delete animations of this object.
    std::vector<CAnimation*> animations = mAnimations;
    // With A, B and C attached, if A's handler detaches B and attaches D, C still advances and D
    // waits for the next Update.
    for (CAnimation* animation : animations)
        if (Contains(animation))
            animation->Advance();
}

bool CAttachedAnimations::IsAnyPlaying() const
{
    for (CAnimation* animation : mAnimations)
        if (animation->IsStarted())
            return true;
    return false;
}

bool CAttachedAnimations::Serialize(CStream& iStream)
{
    uint32_t count = static_cast<uint32_t>(mAnimations.size());
    if (!iStream.WriteValue(count))
        return false;
    for (CAnimation* animation : mAnimations)
    {
        // Without an ID the animation could not be found again on loading, so the whole record
        // fails.
        int32_t id = animation->GetId();
        if (id == CRegistryObject::kNoId || !iStream.WriteValue(id))
            return false;
    }
    return true;
}

bool CAttachedAnimations::Deserialize(CStream& iStream)
{
    Clear();
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    CAnimationMan* manager = CAnimationMan::Instance();
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id;
        if (!iStream.ReadValue(id))
            return false;
        // An animation only ever drives its own target, which detaches it when it goes away.
        CAnimation* animation = manager ? manager->FindById(id) : nullptr;
        // A skipped ID has still been read, so the next one is read from the right place; Attach
        // refuses a repeated one.
        if (animation && animation->GetTarget() == mOwner)
            Attach(animation);
    }
    return true;
}

} // namespace Engine
