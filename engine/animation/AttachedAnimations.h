#pragma once
// The animations currently driving one object, in attachment order; the object advances them each frame.

#include <vector>

#include "core/Serializable.h"

namespace Engine
{

class CAnimation;
class CGameObject;

class CAttachedAnimations : public ISerializable
{
public:
    explicit CAttachedAnimations(CGameObject* iOwner = nullptr) : mOwner(iOwner) {}
    CAttachedAnimations(const CAttachedAnimations&) = delete;
    CAttachedAnimations& operator=(const CAttachedAnimations&) = delete;

    // Play: the animation replaces the attached one it conflicts with and is activated. Not play: it
    // is detached and deactivated if it is the one attached.
    void Set(CAnimation* iAnimation, bool iPlay);
    // Appends when not yet attached.
    bool Attach(CAnimation* iAnimation);
    // Takes the animation out without deactivating it (it is going away).
    void Remove(CAnimation* iAnimation);
    void Clear()
    {
        mAnimations.clear();
        ShowAttached();
    }
    bool Contains(const CAnimation* iAnimation) const;
    // Advances every attached animation; one that leaves the set during the pass is not advanced.
    void Update();
    // Whether any attached animation is started.
    bool IsAnyPlaying() const;

    // The count, then each animation's registry ID.
    bool Serialize(CStream& iStream) override;
    // Attaches the registered animations named by the stored IDs; unknown IDs, and animations of
    // another object, are skipped.
    bool Deserialize(CStream& iStream) override;

    const std::vector<CAnimation*>& GetAnimations() const { return mAnimations; }
    size_t GetCount() const { return mAnimations.size(); }
    // A flag kept equal to "any animation attached", where the owner's per-frame walk reads it beside the
    // rest of what it reads of the owner.
    void BindAttachedFlag(bool* iFlag)
    {
        mAttachedFlag = iFlag;
        ShowAttached();
    }

private:
    CAnimation* FindConflicting(CAnimation* iAnimation) const;

    void ShowAttached()
    {
        if (mAttachedFlag)
            *mAttachedFlag = !mAnimations.empty();
    }

    CGameObject* mOwner;
    std::vector<CAnimation*> mAnimations;
    bool* mAttachedFlag = nullptr;
};

} // namespace Engine
