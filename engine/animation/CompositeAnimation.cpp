/*
 * Runs several animations of one object on a shared timeline. The inner set owns them, entries
 * give them offsets, and tracks group the entries that conflict, so that a track has at most one
 * current entry. A progress change goes to each track, which picks the entry for that time, hands
 * activation and started state over when the choice changes, and passes down a local time. Entries
 * and tracks hold raw pointers, so they must go before the animations do, and an animation must be
 * in the inner set before AddEntry accepts it.
 */
#include "animation/CompositeAnimation.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cmath>

#include "animation/AnimationFactory.h"
#include "animation/AnimationVisitor.h"
#include "core/Panic.h"
#include "core/PropertyTraits.h"

namespace Engine
{

namespace
{
constexpr const char* kModule = "CompositeAnimation";
// Composites nest; a description or saved state nested deeper than any real one is refused before it
// can exhaust the stack.
constexpr int kMaxNesting = 32;
// Shared by ReadXml, CopyFrom and Deserialize, and kept per thread so that work on one thread does
// not add to the depth of another.
thread_local int tNesting = 0;

// Counts one level for the lifetime of a local variable, so an early return also gives the level
// back. Level 32 is still accepted, level 33 is refused.
struct CNesting
{
    CNesting() { ++tNesting; }
    ~CNesting() { --tNesting; }
    bool TooDeep() const { return tNesting > kMaxNesting; }
};
} // namespace

CCompositeAnimation::CCompositeAnimation(const std::string& iName, CGameObject* iTarget)
    : CAnimation(iName, iTarget), mInner(iTarget)
{
    mKind = KindComposite;
    mClassFlags |= ClassComposite;
    mInner.AddListener(this);
}

CCompositeAnimation::~CCompositeAnimation()
{
    // Stops listening first, so that clearing the set at the end cannot call back into an object
    // being destroyed.
    mInner.RemoveListener(this);
    mEntries.clear();
    mTracks.clear();
    mTrackOf.clear();
    mInner.Clear();
}

void CCompositeAnimation::ClearAll()
{
    mEntries.clear();
    mTracks.clear();
    mTrackOf.clear();
    mInner.Clear();
}

// Joins the first track that holds a conflicting entry, or opens a new one; only simple animations
// are tested for conflicts. Null or an animation outside the inner set is ignored, and a
// non-finite offset becomes 0.
void CCompositeAnimation::AddEntry(CAnimation* iAnimation, float iOffset)
{
    if (!iAnimation || !mInner.Contains(iAnimation))
        return;
    CTrack* track = nullptr;
    if (iAnimation->IsOfClass(ClassSimple))
        for (CTrack& candidate : mTracks)
        {
            for (CEntry* entry : candidate.entries)
                if (entry->animation->ConflictsWith(iAnimation))
                {
                    track = &candidate;
                    break;
                }
            if (track)
                break;
        }
    if (!track)
    {
        mTracks.emplace_back();
        track = &mTracks.back();
        track->duration = GetDuration();
        // A track opened while the composite is active counts as active, so SetTrackTime activates
        // the first entry it selects.
        track->active = IsActive();
    }
    mEntries.push_back({iAnimation, std::isfinite(iOffset) ? iOffset : 0.0f});
    // The address stays valid because a list does not move its elements when others are added or
    // removed; a vector would break the tracks' pointers.
    track->entries.push_back(&mEntries.back());
    mTrackOf[iAnimation] = track;
}

void CCompositeAnimation::SetTrackTime(CTrack& iTrack, float iTime)
{
    float time = std::clamp(std::isfinite(iTime) ? iTime : 0.0f, 0.0f, std::max(0.0f, iTrack.duration));
    iTrack.time = time;
    CEntry* choice = nullptr;
    // Both ends count, and the first match in insertion order wins: with A at 0 lasting 2 and B at
    // 2 lasting 1, time 2 still belongs to A if A was added first.
    for (CEntry* entry : iTrack.entries)
        if (time >= entry->offset && time <= entry->offset + entry->animation->GetDuration())
        {
            choice = entry;
            break;
        }
    if (!choice)
    {
        // In a gap, only the entry that began last may carry on, and only if it loops. Otherwise
        // the track has no current entry until another one covers the time.
        CEntry* latest = nullptr;
        for (CEntry* entry : iTrack.entries)
            if (entry->offset < time && (!latest || entry->offset > latest->offset))
                latest = entry;
        if (latest && latest->animation->IsLooping())
            choice = latest;
    }
    if (choice != iTrack.current)
    {
        if (CEntry* current = iTrack.current)
        {
            CAnimation* animation = current->animation;
            if (iTrack.active)
            {
                float duration = animation->GetDuration();
                // Leaves the old entry at whichever end the time went past: for an entry at 1
                // lasting 2, jumping to 3.5 leaves it at 2, while going back to 0.5 leaves it at
                // 0. This comes before Deactivate, while the animation is still active.
                animation->mProgress.SetValue(time > current->offset + duration / 2.0f ? duration : 0.0f);
            }
            if (iTrack.started && animation->IsStarted())
                animation->Finish();
            animation->Deactivate();
        }
        iTrack.current = choice;
        if (choice)
        {
            if (iTrack.active)
                choice->animation->Activate();
            if (iTrack.started && !choice->animation->IsStarted())
            {
                choice->animation->SetStarted(true);
                choice->animation->Start();
            }
        }
    }
    if (CEntry* current = iTrack.current)
    {
        CAnimation* animation = current->animation;
        float local = time - current->offset;
        // Wraps a looping entry's time: at offset 1 and duration 2, time 6.5 gives 5.5, then 1.5.
        // The duration check matters because fmod by zero gives NaN.
        if (animation->IsLooping() && animation->GetDuration() > 0.0f)
            local = std::fmod(local, animation->GetDuration());
        animation->mProgress.SetValue(local);
    }
}

void CCompositeAnimation::Start()
{
    CAnimation::Start();
    for (CTrack& track : mTracks)
    {
        if (track.current && !track.current->animation->IsStarted())
        {
            track.current->animation->SetStarted(true);
            track.current->animation->Start();
        }
        // Entries that become current later are started by SetTrackTime because of this flag.
        track.started = true;
    }
}

void CCompositeAnimation::Stop()
{
    CAnimation::Stop();
    for (CTrack& track : mTracks)
    {
        if (track.current)
            track.current->animation->Finish();
        track.started = false;
    }
}

void CCompositeAnimation::Activate()
{
    mActive = true;
    // Picks the current entries while newly activated tracks are still marked inactive, so the
    // loop below activates each choice once instead of SetTrackTime doing so first.
    OnProgressChanged();
    for (CTrack& track : mTracks)
        if (!track.active)
        {
            if (track.current)
                track.current->animation->Activate();
            track.active = true;
        }
}

void CCompositeAnimation::Deactivate()
{
    for (CTrack& track : mTracks)
        if (track.active)
        {
            if (track.current)
                track.current->animation->Deactivate();
            track.active = false;
        }
    mActive = false;
}

bool CCompositeAnimation::ConflictsWith(CAnimation* iOther)
{
    return iOther == this ||
           (iOther && iOther->IsOfClass(ClassComposite) && iOther->GetTarget() == GetTarget());
}

bool CCompositeAnimation::ReadXml(const pugi::xml_node& iElement)
{
    CNesting nesting;
    CAnimation::ReadXml(iElement);
    ClearAll();
    if (nesting.TooDeep())
        return false;
    pugi::xml_node internal = FindChild(iElement, "INTERNAL");
    mInner.ReadXml(FindChild(internal, "ANIMATIONS"));
    // The offsets name their animations, so the set has to be read first. Unknown names are
    // skipped, and an offset that cannot be read places the animation at 0.
    for (pugi::xml_node element = FindChild(internal, "ANIM_OFFSETS").first_child(); element;
         element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        CAnimation* animation = mInner.FindByName(FindAttribute(element, "animation").value());
        pugi::xml_attribute offsetText = FindAttribute(element, "offset");
        float offset = 0.0f;
        if (animation && !CPropertyTraits<float>::FromText(offsetText.value(), offset))
            offset = 0.0f;
        if (animation)
            AddEntry(animation, offset);
    }
    return true;
}

void CCompositeAnimation::PreloadResources(bool iDeferred)
{
    for (CAnimation* animation : mInner.GetAnimations())
        animation->PreloadResources(iDeferred);
}

void CCompositeAnimation::OnLocaleChanged()
{
    for (CAnimation* animation : mInner.GetAnimations())
        animation->OnLocaleChanged();
}

void CCompositeAnimation::Accept(CAnimationVisitor& iVisitor)
{
    iVisitor.Visit(this);
    mInner.Accept(iVisitor);
}

void CCompositeAnimation::OnOwnerDeserialized()
{
    for (CAnimation* animation : mInner.GetAnimations())
        animation->OnOwnerDeserialized();
}

void CCompositeAnimation::CopyFrom(CAnimation& iOther)
{
    if (&iOther == this)
        return;
    CAnimation::CopyFrom(iOther);
    if (iOther.GetKind() != KindComposite)
        return;
    CNesting nesting;
    ClearAll();
    if (nesting.TooDeep())
        return;
    auto& other = static_cast<CCompositeAnimation&>(iOther);
    for (CAnimation* source : other.mInner.GetAnimations())
    {
        std::unique_ptr<CAnimation> animation = CreateAnimationByKind(source->GetKind(), GetTarget());
        if (!animation)
            continue;
        animation->CopyFrom(*source);
        mInner.Add(std::move(animation));
    }
    // The other's entries point to its own animations, so the copies are found by name and go
    // through AddEntry, which rebuilds the tracks.
    for (const CEntry& entry : other.mEntries)
    {
        CAnimation* animation = mInner.FindByName(entry.animation->GetName());
        if (!animation)
        {
            Panic("animation not exists", kModule, __LINE__);
            continue;
        }
        AddEntry(animation, entry.offset);
    }
}

void CCompositeAnimation::OnProgressChanged()
{
    float progress = GetProgress();
    for (CTrack& track : mTracks)
        SetTrackTime(track, progress);
}

void CCompositeAnimation::OnDurationChanged()
{
    for (CTrack& track : mTracks)
        track.duration = GetDuration();
}

// Tracks are not written, since AddEntry rebuilds them from the names and offsets in entry order.
bool CCompositeAnimation::Serialize(CStream& iStream)
{
    uint8_t reserved = 0;
    uint32_t count = static_cast<uint32_t>(mEntries.size());
    if (!CAnimation::Serialize(iStream) || !mInner.Serialize(iStream) || !iStream.WriteValue(reserved) ||
        !iStream.WriteValue(count))
        return false;
    for (const CEntry& entry : mEntries)
        if (!WriteString(iStream, entry.animation->GetName()) || !iStream.WriteValue(entry.offset))
            return false;
    return true;
}

bool CCompositeAnimation::Deserialize(CStream& iStream)
{
    CNesting nesting;
    ClearAll();
    if (nesting.TooDeep() || !CAnimation::Deserialize(iStream) || !mInner.Deserialize(iStream))
        return false;
    uint8_t reserved;
    uint32_t count;
    if (!iStream.ReadValue(reserved) || !iStream.ReadValue(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        float offset;
        if (!ReadString(iStream, name) || !iStream.ReadValue(offset))
            return false;
        // Name and offset are both read before the lookup, so an unknown name is dropped without
        // putting the next pair out of step.
        if (CAnimation* animation = mInner.FindByName(name))
            AddEntry(animation, offset);
    }
    return true;
}

void CCompositeAnimation::OnAnimationAdded(CAnimationSet*, CAnimation* iAnimation)
{
    iAnimation->SetParentComposite(this);
}

void CCompositeAnimation::OnAnimationRemoved(CAnimationSet*, CAnimation* iAnimation)
{
    iAnimation->SetParentComposite(nullptr);
    // Tracks let go of their pointers before the entries are destroyed, because the comparisons
    // read through those pointers.
    for (CTrack& track : mTracks)
    {
        if (track.current && track.current->animation == iAnimation)
            track.current = nullptr;
        track.entries.erase(std::remove_if(track.entries.begin(), track.entries.end(),
                                           [iAnimation](CEntry* iEntry)
                                           { return iEntry->animation == iAnimation; }),
                            track.entries.end());
    }
    mTracks.remove_if([](const CTrack& iTrack) { return iTrack.entries.empty(); });
    mEntries.remove_if([iAnimation](const CEntry& iEntry) { return iEntry.animation == iAnimation; });
    mTrackOf.erase(iAnimation);
}

void CCompositeAnimation::OnAnimationsCleared(CAnimationSet*, const std::vector<CAnimation*>& iAnimations)
{
    for (CAnimation* animation : iAnimations)
        animation->SetParentComposite(nullptr);
    mEntries.clear();
    mTracks.clear();
    mTrackOf.clear();
}

} // namespace Engine
