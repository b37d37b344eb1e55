/*
 * Owns a group of animations through bare pointers and keeps three views of them: a vector for
 * order, a map from animation to name, and a map from the name's CRC to the animation. Add,
 * RemoveAndDelete and Clear bring all three up to date before they tell the listeners. Loading
 * from XML or from a stream clears the set, builds each animation through the factory, fills it
 * and hands it to Add.
 */
#include "animation/AnimationSet.h"

#include <algorithm>

#include "animation/Animation.h"
#include "animation/AnimationFactory.h"
#include "animation/AnimationSetListener.h"
#include "animation/AnimationVisitor.h"
#include "core/Crc32.h"
#include "core/Format.h"
#include "core/Panic.h"

namespace Engine
{

namespace
{
constexpr const char* kModule = "AnimationSet";
constexpr int kMaxNameSuffix = 10000;
} // namespace

CAnimationSet::~CAnimationSet()
{
    Clear();
}

// A name counts as taken when its CRC is, so two names that share a CRC do not compete for one
// mByName entry. With fade and fade_0 present, another fade becomes fade_1; suffixes run from 0 to
// 9999.
std::string CAnimationSet::MakeUniqueName(const std::string& iName) const
{
    if (!mByName.count(Crc32(iName)))
        return iName;
    for (int i = 0; i < kMaxNameSuffix; ++i)
    {
        std::string name = Format("%s_%i", iName.c_str(), i);
        if (!mByName.count(Crc32(name)))
            return name;
    }
    Panic("Error validating name", kModule, __LINE__);
    return std::string();
}

void CAnimationSet::Add(std::unique_ptr<CAnimation> iAnimation)
{
    if (!iAnimation || Contains(iAnimation.get()))
        return;
    CAnimation* animation = iAnimation.release();
    std::string name = MakeUniqueName(animation->GetName());
    animation->mName.StoreValue(name);
    mAnimations.push_back(animation);
    mByAnimation.emplace(animation, name);
    mByName.emplace(Crc32(name), animation);
    // A copy, so that a listener may add or remove listeners while it is being told.
    std::vector<IAnimationSetListener*> listeners = mListeners;
    for (IAnimationSetListener* listener : listeners)
        listener->OnAnimationAdded(this, animation);
}

void CAnimationSet::RemoveAndDelete(CAnimation* iAnimation)
{
    auto found = mByAnimation.find(iAnimation);
    if (found == mByAnimation.end())
        return;
    // The stored name is needed for its CRC, so this entry goes before the one in mByAnimation
    // that holds the string.
    auto named = mByName.find(Crc32(found->second));
    if (named != mByName.end() && named->second == iAnimation)
        mByName.erase(named);
    mByAnimation.erase(found);
    mAnimations.erase(std::find(mAnimations.begin(), mAnimations.end(), iAnimation));
    // Listeners are told after the removal but before the delete: the pointer still works, yet
    // Contains already answers false.
    std::vector<IAnimationSetListener*> listeners = mListeners;
    for (IAnimationSetListener* listener : listeners)
        listener->OnAnimationRemoved(this, iAnimation);
    // The destructor takes it off its target's running set and out of the manager.
    delete iAnimation;
}

void CAnimationSet::Clear()
{
    // Swapped out so that listeners find the set empty while the vector they are given still
    // points to live animations.
    std::vector<CAnimation*> animations;
    animations.swap(mAnimations);
    mByAnimation.clear();
    mByName.clear();
    if (animations.empty())
        return;
    std::vector<IAnimationSetListener*> listeners = mListeners;
    for (IAnimationSetListener* listener : listeners)
        listener->OnAnimationsCleared(this, animations);
    for (CAnimation* animation : animations)
        delete animation;
}

CAnimation* CAnimationSet::FindByName(const std::string& iName) const
{
    auto found = mByName.find(Crc32(iName));
    return found == mByName.end() ? nullptr : found->second;
}

void CAnimationSet::ReadXml(const pugi::xml_node& iElement)
{
    Clear();
    for (pugi::xml_node element = iElement.first_child(); element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        std::unique_ptr<CAnimation> animation = CreateAnimationByName(element.name(), mOwner);
        if (!animation)
            continue;
        // Read before Add, so the name made unique is the one the animation has after reading.
        animation->ReadXml(element);
        Add(std::move(animation));
    }
}

void CAnimationSet::Accept(CAnimationVisitor& iVisitor)
{
    // Copied: a visit may not change the set, but a composite's parts are visited through it.
    std::vector<CAnimation*> animations = mAnimations;
    for (CAnimation* animation : animations)
        animation->Accept(iVisitor);
}

bool CAnimationSet::Serialize(CStream& iStream)
{
    uint32_t count = static_cast<uint32_t>(mAnimations.size());
    if (!iStream.WriteValue(count))
        return false;
    for (CAnimation* animation : mAnimations)
    {
        // The kind goes ahead of the record because Deserialize must know which class to create
        // before it can read the rest.
        uint32_t kind = static_cast<uint32_t>(animation->GetKind());
        if (!iStream.WriteValue(kind) || !SerializeObject(*animation, iStream))
            return false;
    }
    return true;
}

bool CAnimationSet::Deserialize(CStream& iStream)
{
    Clear();
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    // The count comes from the stream: animations are made one at a time and the first bad one ends it.
    for (uint32_t i = 0; i < count; ++i)
    {
        uint32_t kind;
        // A code above INT32_MAX would not fit the cast below, so it ends the load; animations
        // read before it stay in the set.
        if (!iStream.ReadValue(kind) || kind > static_cast<uint32_t>(INT32_MAX))
            return false;
        std::unique_ptr<CAnimation> animation = CreateAnimationByKind(static_cast<int32_t>(kind), mOwner);
        if (!animation || !DeserializeObject(*animation, iStream))
            return false;
        Add(std::move(animation));
    }
    return true;
}

void CAnimationSet::AddListener(IAnimationSetListener* iListener)
{
    // A listener is held once, so a single RemoveListener undoes repeated adds.
    if (iListener && std::find(mListeners.begin(), mListeners.end(), iListener) == mListeners.end())
        mListeners.push_back(iListener);
}

void CAnimationSet::RemoveListener(IAnimationSetListener* iListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), iListener), mListeners.end());
}

} // namespace Engine
