/*
 * Answers lookups by ID with shared references, loads what is asked for and unloads other
 * resources once the loaded total passes the limit. The registries report each resource they take
 * in, the manager then listens to it, and its load and unload notifications keep the loaded list,
 * the address index and the byte totals in step. Requests and finished loads only mark a budget
 * check as pending. OnNotificationsSettled runs it, going from unused resources to old ones and
 * last to the earliest loaded. Init fills the registries from the manifests, so it comes before
 * the lookups.
 */
#include "resources/ResourceMan.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "core/Panic.h"
#include "core/XmlAttribute.h"
#include "particles/ParticleSystemRegistry.h"
#include "resources/AtlasRegistry.h"
#include "resources/TexturePrefetch.h"
#include "resources/TextureRegistry.h"
#include "sound/SoundDataRegistry.h"
#include "storage/Source.h"
#include "storage/Store.h"
#include "text/FontRegistry.h"
#include "text/LocaleMan.h"

namespace Engine
{

namespace
{
// Age windows of the budget check, in frames, tried in this order.
constexpr uint32_t kAgeWindows[] = {2400, 60, 1};
constexpr int32_t kDefaultLimitMb = 512;
constexpr int32_t kDefaultReserveMb = 32;

// Without a store both sources are null, and Init then gives every registry a null document.
CSource* StoreSource(bool iBackground)
{
    CStore* store = CStore::Instance();
    if (!store)
        return nullptr;
    return iBackground ? store->GetBackgroundAssetsSource() : store->GetAssetsSource();
}
} // namespace

// The order has to match RegistryIndex, because Init pairs name i with registry i.
const char16_t* const CResourceMan::kManifestNames[RegistryCount] = {
    u"atlases.xml", u"textures.xml", u"fonts.xml", u"particles.xml", u"sounds.xml"};

CResourceMan::RegistryFactories CResourceMan::GetStandardRegistries()
{
    RegistryFactories factories{};
    factories[AtlasRegistry] = [] { return std::make_unique<CAtlasRegistry>(); };
    factories[TextureRegistry] = [] { return std::make_unique<CTextureRegistry>(); };
    factories[FontRegistry] = [] { return std::make_unique<CFontRegistry>(); };
    factories[ParticleSystemRegistry] = [] { return std::make_unique<CParticleSystemRegistry>(); };
    factories[SoundDataRegistry] = [] { return std::make_unique<CSoundDataRegistry>(); };
    return factories;
}

CResourceMan::CResourceMan() : CResourceMan(StoreSource(false), StoreSource(true), GetStandardRegistries()) {}

CResourceMan::CResourceMan(CSource* iAssetsSource, CSource* iBackgroundAssetsSource,
                           const RegistryFactories& iFactories)
    : mAssetsSource(iAssetsSource), mBackgroundAssetsSource(iBackgroundAssetsSource)
{
    for (int i = 0; i < RegistryCount; ++i)
    {
        std::unique_ptr<CResourceRegistry> registry = iFactories[i] ? iFactories[i]() : nullptr;
        // An empty slot and a factory that returns null both end in the base registry, so every
        // index holds a registry and the lookups need no null check.
        mOwnedRegistries[i] = registry ? std::move(registry) : std::make_unique<CResourceRegistry>();
        // Set before any manifest is read; otherwise the manager would not be added as listener to
        // the resources that Add takes in.
        mOwnedRegistries[i]->SetListener(this);
        mRegistries.push_back(mOwnedRegistries[i].get());
    }
    ReadBudget();
}

CResourceMan::~CResourceMan()
{
    // From here on OnNotificationsSettled returns at once, so no budget check walks the lists
    // while they are taken apart.
    mShuttingDown = true;
    // Clear reports every resource as removed, which takes the manager off its listeners. A
    // resource that outlives the manager through an outside reference must not keep its address.
    for (CResourceRegistry* registry : mRegistries)
        registry->Clear();
    // Moved out first: resources dying with the last reference still notify.
    std::list<CLoadedEntry> loaded;
    loaded.swap(mLoaded);
    mLoadedIndex.clear();
    mLoading.clear();
    loaded.clear();
    for (int i = RegistryCount - 1; i >= 0; --i)
        mOwnedRegistries[i].reset();
    mRegistries.clear();
}

void CResourceMan::ReadBudget()
{
    int32_t limitMb = kDefaultLimitMb;
    int32_t reserveMb = kDefaultReserveMb;
    if (CConfigMan* config = CConfigMan::Instance())
    {
        limitMb = config->resMemLimit.GetValue();
        reserveMb = config->resMemReserve.GetValue();
    }
    // Counted in 64 bits, so any configured size fits; a reserve beyond the limit would make the target
    // wrap around, so the whole limit is the most that can be held back.
    limitMb = std::max(limitMb, 0);
    // The limit is raised to 0 first because clamp needs its lower bound not to exceed the upper
    // one. A limit of 20 with a reserve of 32 gives a reserve of 20 and so a target of 0.
    reserveMb = std::clamp(reserveMb, 0, limitMb);
    mMemoryLimit = static_cast<uint64_t>(limitMb) << 20;
    mMemoryReserve = static_cast<uint64_t>(reserveMb) << 20;
}

bool CResourceMan::Init()
{
    // Said when the game starts using the budget, not by every manager made to look at manifests.
    std::printf("Resource manager memory limit: %i\n", static_cast<int>(mMemoryLimit >> 20));
    std::printf("Resource manager memory reserve: %i\n", static_cast<int>(mMemoryReserve >> 20));
    for (int i = 0; i < RegistryCount; ++i)
    {
        std::unique_ptr<CMemoryStream> stream =
            mAssetsSource ? mAssetsSource->Open(kManifestNames[i]) : nullptr;
        pugi::xml_document document;
        bool parsed = stream && ParseXml(document, stream->GetData(), stream->GetSize());
        // A manifest that is absent or does not parse arrives as null: that registry ends up empty
        // and the others are still read.
        mRegistries[i]->LoadManifest(parsed ? &document : nullptr);
    }
    // Localized variants are looked up by their full ID but report the plain one.
    if (CLocaleMan* locales = CLocaleMan::Instance())
        for (int i = TextureRegistry; i < RegistryCount; ++i)
            for (const CSharedPtr<CResource>& resource : mRegistries[i]->GetResources())
            {
                const std::string& id = resource->GetId();
                // Three characters are cut, so with "en_" as a prefix "en_logo" reports "logo".
                // The registry key stays the one Add computed from "en_logo", which is the text
                // FindResource asks for.
                if (id.size() > 2 && locales->IsLocalePrefix(id))
                    resource->SetId(id.substr(3));
            }
    return true;
}

CSharedPtr<CResource> CResourceMan::GetResource(RegistryIndex iRegistry, const std::string& iId)
{
    CSharedPtr<CResource> found = FindResource(iRegistry, iId);
    // The reference in found lifts the use count of a loaded resource above 2, so a budget check
    // set off by this load does not take it for unused.
    if (found && mLoadOnRequest)
        found->Load(mDeferredLoading);
    return found;
}

CSharedPtr<CResource> CResourceMan::FindResource(RegistryIndex iRegistry, const std::string& iId) const
{
    if (iRegistry < 0 || iRegistry >= RegistryCount)
        return CSharedPtr<CResource>();
    CResourceRegistry* registry = mRegistries[iRegistry];
    CSharedPtr<CResource> found;
    // With the prefix "en_", "logo" is tried as "en_logo" and then as "logo". Without a locale
    // manager, or with an empty prefix, only the plain ID is tried.
    if (CLocaleMan* locales = CLocaleMan::Instance())
        if (!locales->GetLocalePrefix().empty())
            found = registry->Find(locales->GetLocalePrefix() + iId);
    if (!found)
        found = registry->Find(iId);
    return found;
}

size_t CResourceMan::ReloadFile(const std::u16string& iPath)
{
    // Manifests written on the first platform may separate folders with "\\".
    auto same = [](const std::u16string& iA, const std::u16string& iB)
    {
        return std::equal(iA.begin(), iA.end(), iB.begin(), iB.end(),
                          [](char16_t iX, char16_t iY)
                          { return (iX == u'\\' ? u'/' : iX) == (iY == u'\\' ? u'/' : iY); });
    };
    // Collected first: unloading and loading edit the loaded list and may run the budget check.
    std::vector<CSharedPtr<CResource>> found;
    for (CResourceRegistry* registry : mRegistries)
        for (const CSharedPtr<CResource>& resource : registry->GetResources())
            if ((resource->IsLoaded() || resource->IsLoading()) && same(resource->GetPath(), iPath))
                found.push_back(resource);
    for (const CSharedPtr<CResource>& resource : found)
    {
        // Unloading drops the loaded list's reference; the one in found keeps the resource alive
        // until it is loaded again. Passing false ignores the deferred loading flag.
        resource->Unload();
        resource->Load(false);
    }
    return found.size();
}

void CResourceMan::PrefetchTextures(const pugi::xml_node& iElement)
{
    // With loading on request off GetResource would not load these textures either, and with
    // deferred loading on they are not to be loaded at once.
    if (!mLoadOnRequest || mDeferredLoading)
        return;
    static constexpr std::string_view kSuffix = "texture";
    std::vector<CSharedPtr<CResource>> textures;
    // An explicit stack replaces recursion, so deeply nested descriptions do not use up the call
    // stack.
    std::vector<pugi::xml_node> open{iElement};
    while (!open.empty())
    {
        pugi::xml_node element = open.back();
        open.pop_back();
        for (pugi::xml_attribute attribute : element.attributes())
        {
            // The match is case-sensitive: "texture" and "bgtexture" count, "bgTexture" does not.
            // Empty values and unknown IDs are passed over.
            std::string_view name = attribute.name();
            if (name.size() >= kSuffix.size() && name.substr(name.size() - kSuffix.size()) == kSuffix &&
                *attribute.value())
                if (CSharedPtr<CResource> texture = FindResource(TextureRegistry, attribute.value()))
                    textures.push_back(texture);
        }
        // Pushed last to first, so that the first child is popped first and textures are collected
        // in document order.
        for (pugi::xml_node child = element.last_child(); child; child = child.previous_sibling())
            if (child.type() == pugi::node_element)
                open.push_back(child);
    }
    CTexturePrefetch::Load(textures);
}

CSharedPtr<CResource> CResourceMan::FindAtlas(const std::string& iId) const
{
    return mRegistries[AtlasRegistry]->Find(iId);
}

// Saves the value in force, not the new one, so each push needs its own pop. Starting from true,
// pushing false and then true gives false after one pop and true after the second.
void CResourceMan::PushLoadOnRequest(bool iValue)
{
    mLoadOnRequestStack.push_back(mLoadOnRequest);
    mLoadOnRequest = iValue;
}

void CResourceMan::PopLoadOnRequest()
{
    if (mLoadOnRequestStack.empty())
        return;
    mLoadOnRequest = mLoadOnRequestStack.back();
    mLoadOnRequestStack.pop_back();
}

void CResourceMan::PushDeferredLoading(bool iValue)
{
    mDeferredLoadingStack.push_back(mDeferredLoading);
    mDeferredLoading = iValue;
}

void CResourceMan::PopDeferredLoading()
{
    if (mDeferredLoadingStack.empty())
        return;
    mDeferredLoading = mDeferredLoadingStack.back();
    mDeferredLoadingStack.pop_back();
}

uint64_t CResourceMan::GetKindMemory(int32_t iKind) const
{
    return iKind >= 0 && iKind < CResource::KindCount ? mKindMemory[iKind] : 0;
}

void CResourceMan::OnResourceAdded(CResourceRegistry*, CResource* iResource)
{
    // Everything the manager knows about loads comes through this subscription; a resource outside
    // the registries is not counted.
    iResource->AddListener(this);
}

void CResourceMan::OnResourceRemoved(CResourceRegistry*, CResource* iResource)
{
    iResource->RemoveListener(this);
}

void CResourceMan::OnResourceLoaded(CResource* iResource)
{
    CResourceRegistry* registry = iResource->GetRegistry();
    CSharedPtr<CResource> reference = registry ? registry->FindByPointer(iResource) : CSharedPtr<CResource>();
    // The list needs a counted reference, and only the registry can give one that shares the
    // existing count. A resource it does not hold is not charged.
    if (!reference)
        return;
    // A second entry would charge the size twice and overwrite the iterator of the first.
    if (mLoadedIndex.count(iResource) != 0)
    {
        Panic("Resource already added to loaded", "ResourceMan", __LINE__);
        return;
    }
    uint64_t size = iResource->GetMemorySize();
    // Appending keeps the list in load order, which the last pass of CheckBudget relies on. List
    // iterators stay valid while other entries come and go, so the index can store them.
    mLoaded.push_back({std::move(reference), size});
    mLoadedIndex[iResource] = std::prev(mLoaded.end());
    mTotalMemory += size;
    int32_t kind = iResource->GetKind();
    if (kind >= 0 && kind < CResource::KindCount)
        mKindMemory[kind] += size;
}

void CResourceMan::OnResourceUnloaded(CResource* iResource)
{
    auto found = mLoadedIndex.find(iResource);
    if (found == mLoadedIndex.end())
        return;
    uint64_t size = found->second->size;
    // The totals are unsigned: subtracting more than is there would wrap to a huge value and make
    // every later check unload resources.
    if (mTotalMemory < size)
    {
        Panic("Memory size error", "ResourceMan", __LINE__);
        mTotalMemory = 0;
    }
    else
    {
        mTotalMemory -= size;
    }
    int32_t kind = iResource->GetKind();
    if (kind >= 0 && kind < CResource::KindCount)
        mKindMemory[kind] -= std::min(mKindMemory[kind], size);
    // Dropped only once the list is consistent again.
    CSharedPtr<CResource> reference = std::move(found->second->resource);
    mLoaded.erase(found->second);
    mLoadedIndex.erase(found);
}

void CResourceMan::OnResourceLoadStarted(CResource* iResource)
{
    // Kept as a bare address, so a load in flight does not raise the use count that CheckBudget
    // reads.
    mLoading.insert(iResource);
}

void CResourceMan::OnResourceLoadStopped(CResource* iResource)
{
    mLoading.erase(iResource);
}

void CResourceMan::OnResourceRequest(CResource* iResource)
{
    // Asked for before the load as well as after it, so an overfull budget can be relieved before
    // the new resource adds its size.
    RequestBudgetCheck(iResource);
}

void CResourceMan::OnResourceAfterLoad(CResource* iResource)
{
    RequestBudgetCheck(iResource);
}

// The addresses pile up until the next check, which only compares them and does not follow them.
// The backing resource is spared too, since unloading it would take away what iResource is built
// on.
void CResourceMan::RequestBudgetCheck(CResource* iResource)
{
    mBudgetCheckPending = true;
    mSpared.push_back(iResource);
    if (CResource* backing = iResource->GetBackingResource())
        mSpared.push_back(backing);
}

void CResourceMan::OnNotificationsSettled()
{
    // An unload inside CheckBudget can lead back here. The nested call returns, and the loop below
    // picks up the request it left behind.
    if (mShuttingDown || mCheckingBudget || !mBudgetCheckPending)
        return;
    mCheckingBudget = true;
    // Unloading notifies too; whatever that asks for is checked in the next round.
    while (mBudgetCheckPending)
    {
        mBudgetCheckPending = false;
        std::vector<const CResource*> spared;
        // Swapped out so that requests made during this check collect in an empty list for the
        // next round.
        spared.swap(mSpared);
        CheckBudget(spared);
    }
    mCheckingBudget = false;
}

template <class Predicate> void CResourceMan::UnloadWhere(Predicate iPredicate)
{
    std::vector<CSharedPtr<CResource>> chosen;
    for (const CLoadedEntry& entry : mLoaded)
        if (iPredicate(entry))
            chosen.push_back(entry.resource);
    // The references in chosen keep each resource alive after OnResourceUnloaded has removed its
    // list entry.
    for (CSharedPtr<CResource>& resource : chosen)
        resource->Unload();
}

// Starts only above the limit but then aims for the limit less the reserve. With 512 and 32 MB, a
// total of 513 MB sets it off, and the passes by age and load order stop at 480 MB or below. The
// gap keeps the next small load from setting it off again.
void CResourceMan::CheckBudget(const std::vector<const CResource*>& iSpared)
{
    if (mTotalMemory <= mMemoryLimit)
        return;
    auto spared = [&iSpared](const CResource* iResource)
    { return std::find(iSpared.begin(), iSpared.end(), iResource) != iSpared.end(); };

    // Unused: only the registry and the loaded list hold it. A second round catches what the first one
    // left unused (an atlas whose rectangles were all unloaded).
    for (int round = 0; round < 2; ++round)
        UnloadWhere(
            [&](const CLoadedEntry& iEntry)
            {
                // The entry comes by reference; a copy would raise the count to 3 and nothing
                // would look unused.
                return iEntry.resource.GetUseCount() == 2 && !iEntry.resource->IsInUse() &&
                       !spared(iEntry.resource.Get());
            });

    // Cannot wrap, because ReadBudget holds the reserve to at most the limit.
    uint64_t target = mMemoryLimit - mMemoryReserve;
    if (mTotalMemory <= target)
        return;

    // By age, used or not: whatever is unloaded here loads again on its next use. A last use after the
    // current frame (the counter was reset) counts as old.
    CTimeMan* time = CTimeMan::Instance();
    // Each window is stricter than the one before, and the total is compared with the target after
    // each, so recently used resources go only when older ones did not free enough.
    for (uint32_t window : kAgeWindows)
    {
        uint32_t now = time ? time->GetFrameCount() : 0;
        // At frame 3000 the window of 2400 gives 600, so last uses in frames 0 to 599 are old. At
        // frame 1000 it gives 0, and only uses later than the current frame count. The window of 1
        // still keeps whatever was used in this frame or the previous one.
        uint32_t threshold = now > window ? now - window : 0;
        UnloadWhere(
            [&](const CLoadedEntry& iEntry)
            {
                uint32_t used = iEntry.resource->GetLastUsedFrame();
                return (used < threshold || used > now) && !spared(iEntry.resource.Get());
            });
        if (mTotalMemory <= target)
            return;
    }

    // Oldest loads first, sound data aside, until enough is freed.
    uint64_t need = mTotalMemory - target;
    // With 530 MB loaded and a target of 480, 50 must go: entries of 20, 20 and 30 MB are all
    // chosen, and the walk stops at 70.
    uint64_t sum = 0;
    std::vector<CSharedPtr<CResource>> chosen;
    for (const CLoadedEntry& entry : mLoaded)
    {
        // Only this pass leaves sound data out; the earlier ones may unload it. If what remains is
        // spared or sound data, the total can stay above the target.
        if (entry.resource->GetKind() == CResource::KindSoundData || spared(entry.resource.Get()))
            continue;
        sum += entry.size;
        chosen.push_back(entry.resource);
        if (sum >= need)
            break;
    }
    for (CSharedPtr<CResource>& resource : chosen)
        resource->Unload();
}

} // namespace Engine
