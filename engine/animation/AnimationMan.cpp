/*
 * Keeps a registry of live animations and a list of those to delete once they stop. A temporary
 * animation goes into its target's set, which owns it, then gets an ID, starts and joins the list;
 * ProcessAutorelease later has the owning set delete it. The registry and the list hold bare
 * pointers, so OnAnimationReleased must drop a dying animation from both. When a state is loaded,
 * RegisterAllWithIds has to run before Deserialize, which finds animations by ID.
 */
#include "animation/AnimationMan.h"

#include <algorithm>

#include "animation/Animation.h"
#include "animation/AnimationFactory.h"
#include "animation/AnimationVisitor.h"
#include "animation/CompositeAnimation.h"
#include "core/Panic.h"
#include "core/XmlAttribute.h"
#include "scene/GameObject.h"
#include "storage/Store.h"

namespace Engine
{

namespace
{
constexpr const char* kModule = "AnimationMan";
} // namespace

CAnimationMan::CAnimationMan()
{
    mRegistry.SetListener(this);
}

CAnimationMan::~CAnimationMan()
{
    mLibrary.Clear();
    // Animations still alive outlive the manager only in tools and tests; they must not call back.
    for (CRegistryObject* object : mRegistry.GetObjects())
        static_cast<CAnimation*>(object)->SetManager(nullptr);
    // Members are destroyed after this body, when the registry must no longer call into this
    // object.
    mRegistry.SetListener(nullptr);
}

bool CAnimationMan::Init()
{
    CStore* store = CStore::Instance();
    CSource* assets = store ? store->GetAssetsSource() : nullptr;
    std::unique_ptr<CMemoryStream> stream = assets ? assets->Open(u"Animations/Animations.xml") : nullptr;
    pugi::xml_document document;
    if (!stream || !ParseXml(document, stream->GetData(), stream->GetSize()) ||
        !LoadLibrary(document.document_element()))
    {
        Panic(std::string("Error loading animation library ") + kLibraryPath, kModule, __LINE__);
        return false;
    }
    return true;
}

bool CAnimationMan::LoadLibrary(const pugi::xml_node& iRoot)
{
    pugi::xml_node animations = FindChild(iRoot, "ANIMATIONS");
    if (!animations)
        return false;
    mLibrary.ReadXml(animations);
    return true;
}

void CAnimationMan::Register(CAnimation* iAnimation)
{
    // The visitor reaches a composite's parts as well. What is already registered keeps its ID, so
    // a second call only picks up parts added since.
    CAnimationVisitor visitor(
        [this](CAnimation* iPart)
        {
            if (!mRegistry.FindByObject(iPart))
                iPart->SetId(mRegistry.Add(iPart));
        });
    iAnimation->Accept(visitor);
}

void CAnimationMan::RegisterAll(CAnimationSet& iSet)
{
    for (CAnimation* animation : iSet.GetAnimations())
        Register(animation);
}

void CAnimationMan::RegisterAllWithIds(CAnimationSet& iSet)
{
    CAnimationVisitor visitor(
        [this](CAnimation* iPart)
        {
            // Without a saved ID there is nothing to restore. If two animations both carry 7, the
            // first keeps it; AddWithId refuses the second, which gets a fresh ID from Add.
            if (iPart->GetId() == CRegistryObject::kNoId || mRegistry.FindByObject(iPart))
                return;
            // An ID taken by another live animation (a damaged state) is not shared: a new one is made.
            if (!mRegistry.AddWithId(iPart))
                iPart->SetId(mRegistry.Add(iPart));
        });
    iSet.Accept(visitor);
}

CAnimation* CAnimationMan::FindById(int32_t iId) const
{
    return static_cast<CAnimation*>(mRegistry.FindById(iId));
}

void CAnimationMan::AddAutorelease(CAnimation* iAnimation)
{
    if (!iAnimation || !mRegistry.FindByObject(iAnimation))
    {
        Panic("Animation not in registry", kModule, __LINE__);
        return;
    }
    if (std::find(mAutorelease.begin(), mAutorelease.end(), iAnimation) == mAutorelease.end())
        mAutorelease.push_back(iAnimation);
}

void CAnimationMan::ProcessAutorelease()
{
    // Collected first because deleting an animation edits mAutorelease through
    // OnAnimationReleased, which would break a loop running over that list.
    std::vector<CAnimation*> finished;
    for (CAnimation* animation : mAutorelease)
        if (!animation->IsPlaying())
            finished.push_back(animation);
    for (CAnimation* animation : finished)
    {
        // Deleting one animation can take others with it (a composite's parts): check each is still here.
        auto found = std::find(mAutorelease.begin(), mAutorelease.end(), animation);
        if (found == mAutorelease.end())
            continue;
        // Taken off the list before the owner check, so an animation that fails it is reported
        // once and not again on every frame.
        mAutorelease.erase(found);
        // A composite's part is owned by the composite's inner set, another animation by its
        // target's set, and the deletion has to go through that owner.
        CAnimationSet* owner = nullptr;
        if (CCompositeAnimation* composite = animation->GetParentComposite())
            owner = &composite->GetInner();
        else if (CGameObject* target = animation->GetTarget())
            owner = &target->GetAnimations();
        if (!owner || !owner->Contains(animation))
        {
            Panic("Error autorelease animation", kModule, __LINE__);
            continue;
        }
        owner->RemoveAndDelete(animation);
    }
}

CAnimation* CAnimationMan::PlayTemporary(CGameObject* iTarget, std::unique_ptr<CAnimation> iAnimation)
{
    if (!iTarget || !iAnimation)
        return nullptr;
    // The move below empties iAnimation, so the pointer is taken first. The caller gets it without
    // ownership, and it dangles once ProcessAutorelease has deleted the stopped animation.
    CAnimation* animation = iAnimation.get();
    iTarget->GetAnimations().Add(std::move(iAnimation));
    // AddAutorelease refuses an unregistered animation, so registration comes before it.
    Register(animation);
    animation->StartPlaying();
    AddAutorelease(animation);
    return animation;
}

CAnimation* CAnimationMan::PlayGlobal(CGameObject* iTarget, const std::string& iName)
{
    CAnimation* source = mLibrary.FindByName(iName);
    if (!iTarget || !source)
        return nullptr;
    // The library's animation serves as a template: a new one of the same kind is built for the
    // target and filled from it, so several objects can play it at once.
    std::unique_ptr<CAnimation> animation = CreateAnimationByKind(source->GetKind(), iTarget);
    if (!animation)
        return nullptr;
    animation->CopyFrom(*source);
    return PlayTemporary(iTarget, std::move(animation));
}

void CAnimationMan::OnAnimationReleased(CAnimation* iAnimation)
{
    if (CGameObject* target = iAnimation->GetTarget())
        target->GetAttachedAnimations().Remove(iAnimation);
    mAutorelease.erase(std::remove(mAutorelease.begin(), mAutorelease.end(), iAnimation), mAutorelease.end());
    mRegistry.Remove(iAnimation);
}

void CAnimationMan::OnObjectAdded(CRegistry&, CRegistryObject& iObject)
{
    static_cast<CAnimation&>(iObject).SetManager(this);
}

void CAnimationMan::OnObjectRemoved(CRegistry&, CRegistryObject& iObject)
{
    static_cast<CAnimation&>(iObject).SetManager(nullptr);
}

bool CAnimationMan::Serialize(CStream& iStream)
{
    uint32_t count = static_cast<uint32_t>(mAutorelease.size());
    if (!iStream.WriteValue(count))
        return false;
    for (CAnimation* animation : mAutorelease)
    {
        int32_t id = animation->GetId();
        // The ID is the only link a loaded list has to its animations, so one without an ID makes
        // the save fail.
        if (id == CRegistryObject::kNoId || !iStream.WriteValue(id))
            return false;
    }
    return true;
}

bool CAnimationMan::Deserialize(CStream& iStream)
{
    mAutorelease.clear();
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id;
        if (!iStream.ReadValue(id))
            return false;
        if (CAnimation* animation = FindById(id))
            AddAutorelease(animation);
    }
    return true;
}

} // namespace Engine
