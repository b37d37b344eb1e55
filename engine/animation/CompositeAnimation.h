#pragma once
// Plays inner animations of the same object placed at time offsets on one timeline. Inner animations
// that conflict share a track, on which one of them is current at any time; the others run side by side.

#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "animation/Animation.h"
#include "animation/AnimationSet.h"
#include "animation/AnimationSetListener.h"

namespace Engine
{

class CCompositeAnimation : public CAnimation, public IAnimationSetListener
{
public:
    struct CEntry
    {
        CAnimation* animation;
        float offset;
    };
    struct CTrack
    {
        float duration = 0.0f;
        float time = 0.0f;
        bool started = false;
        bool active = false;
        CEntry* current = nullptr;
        std::vector<CEntry*> entries;
    };

    CCompositeAnimation(const std::string& iName, CGameObject* iTarget);
    ~CCompositeAnimation() override;

    void Start() override;
    void Stop() override;
    void Activate() override;
    void Deactivate() override;
    bool ConflictsWith(CAnimation* iOther) override;
    // The shared properties, the inner animations of "INTERNAL"/"ANIMATIONS" and their offsets from
    // "INTERNAL"/"ANIM_OFFSETS".
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void Accept(CAnimationVisitor& iVisitor) override;
    void OnOwnerDeserialized() override;
    void CopyFrom(CAnimation& iOther) override;
    void OnProgressChanged() override;
    void OnDurationChanged() override;
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    void OnAnimationAdded(CAnimationSet* iSet, CAnimation* iAnimation) override;
    void OnAnimationRemoved(CAnimationSet* iSet, CAnimation* iAnimation) override;
    void OnAnimationsCleared(CAnimationSet* iSet, const std::vector<CAnimation*>& iAnimations) override;

    // Places an inner animation on the timeline.
    void AddEntry(CAnimation* iAnimation, float iOffset);
    CAnimationSet& GetInner() { return mInner; }
    const std::list<CEntry>& GetEntries() const { return mEntries; }
    const std::list<CTrack>& GetTracks() const { return mTracks; }

private:
    void ClearAll();
    void SetTrackTime(CTrack& iTrack, float iTime);

    CAnimationSet mInner;
    std::list<CEntry> mEntries;
    std::list<CTrack> mTracks;
    std::unordered_map<const CAnimation*, CTrack*> mTrackOf;
};

} // namespace Engine
