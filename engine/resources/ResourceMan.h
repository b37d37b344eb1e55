#pragma once
// The resource manager: owns the five per-kind registries filled from the manifests, hands out shared
// references by ID (locale variant first), keeps the list of loaded resources with their sizes and
// unloads resources to keep memory under the configured budget.

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "resources/Resource.h"
#include "resources/ResourceListener.h"
#include "resources/ResourceRegistry.h"
#include "resources/ResourceRegistryListener.h"
#include "resources/SharedPtr.h"

namespace Engine
{

class CSource;

class CResourceMan : public CSingletonOf<CResourceMan>,
                     public IResourceListener,
                     public IResourceRegistryListener
{
public:
    // The registries in creation (and manifest reading) order.
    enum RegistryIndex
    {
        AtlasRegistry = 0,
        TextureRegistry = 1,
        FontRegistry = 2,
        ParticleSystemRegistry = 3,
        SoundDataRegistry = 4,
        RegistryCount = 5
    };
    using RegistryFactory = std::function<std::unique_ptr<CResourceRegistry>()>;
    using RegistryFactories = std::array<RegistryFactory, RegistryCount>;

    // The manifest each registry reads.
    static const char16_t* const kManifestNames[RegistryCount];

    // Where the engine's resource kinds plug in: the registry that makes the resources of each manifest.
    // A slot left empty gets a registry that makes none.
    static RegistryFactories GetStandardRegistries();

    // Reads through the store's two assets sources, with the engine's kinds.
    CResourceMan();
    // The sources are not owned and must outlive the manager; iBackgroundAssetsSource is only used by
    // load tasks on the loading thread.
    CResourceMan(CSource* iAssetsSource, CSource* iBackgroundAssetsSource,
                 const RegistryFactories& iFactories);
    ~CResourceMan() override;
    CResourceMan(const CResourceMan&) = delete;
    CResourceMan& operator=(const CResourceMan&) = delete;

    // Reads the manifests; resources carrying a locale prefix report their ID without it.
    bool Init() override;

    // The locale's variant first, then the plain ID; loaded (deferred when that is set) if loading on
    // request is on. Empty when unknown.
    CSharedPtr<CResource> GetResource(RegistryIndex iRegistry, const std::string& iId);
    // What GetResource finds, without loading it.
    CSharedPtr<CResource> FindResource(RegistryIndex iRegistry, const std::string& iId) const;
    // When loading on request is on and not deferred: loads together the textures that a description
    // names (in any attribute whose name ends in "texture"), so that the objects read from it find them
    // loaded instead of decoding them one after another.
    void PrefetchTextures(const pugi::xml_node& iElement);
    CSharedPtr<CResource> GetTexture(const std::string& iId) { return GetResource(TextureRegistry, iId); }
    CSharedPtr<CResource> GetFont(const std::string& iId) { return GetResource(FontRegistry, iId); }
    CSharedPtr<CResource> GetParticleSystem(const std::string& iId)
    {
        return GetResource(ParticleSystemRegistry, iId);
    }
    CSharedPtr<CResource> GetSoundData(const std::string& iId) { return GetResource(SoundDataRegistry, iId); }
    // Exactly this ID, no locale variant, not loaded.
    CSharedPtr<CResource> FindAtlas(const std::string& iId) const;

    // Every resource read from that file (a path relative to the assets root) that is loaded or loading
    // is unloaded and loaded again at once, so its users get what the file holds now; how many were.
    size_t ReloadFile(const std::u16string& iPath);

    CResourceRegistry* GetRegistry(RegistryIndex iRegistry) const { return mRegistries[iRegistry]; }
    const std::vector<CResourceRegistry*>& GetRegistries() const { return mRegistries; }

    // Each flag has a stack of saved values; a pop on an empty stack changes nothing.
    void PushLoadOnRequest(bool iValue);
    void PopLoadOnRequest();
    void PushDeferredLoading(bool iValue);
    void PopDeferredLoading();
    bool IsLoadOnRequest() const { return mLoadOnRequest; }
    bool IsDeferredLoading() const { return mDeferredLoading; }
    // No background load is in flight.
    bool AreDeferredLoadsDone() const { return mLoading.empty(); }

    uint64_t GetTotalMemory() const { return mTotalMemory; }
    uint64_t GetKindMemory(int32_t iKind) const;
    uint64_t GetMemoryLimit() const { return mMemoryLimit; }
    uint64_t GetMemoryReserve() const { return mMemoryReserve; }
    size_t GetLoadedCount() const { return mLoaded.size(); }
    bool IsInLoadedList(const CResource* iResource) const { return mLoadedIndex.count(iResource) != 0; }

    CSource* GetAssetsSource() const { return mAssetsSource; }
    CSource* GetBackgroundAssetsSource() const { return mBackgroundAssetsSource; }

    // Resources call this when their outermost listener notification is over: budget checks asked for
    // meanwhile run now, when no notification loop can be cut short by an unload.
    void OnNotificationsSettled();

    void OnResourceRequest(CResource* iResource) override;
    void OnResourceLoaded(CResource* iResource) override;
    void OnResourceAfterLoad(CResource* iResource) override;
    void OnResourceUnloaded(CResource* iResource) override;
    void OnResourceLoadStarted(CResource* iResource) override;
    void OnResourceLoadStopped(CResource* iResource) override;

    void OnResourceAdded(CResourceRegistry* iRegistry, CResource* iResource) override;
    void OnResourceRemoved(CResourceRegistry* iRegistry, CResource* iResource) override;

private:
    struct CLoadedEntry
    {
        CSharedPtr<CResource> resource;
        // What was charged when it loaded; the same amount is given back when it unloads.
        uint64_t size;
    };

    void ReadBudget();
    // Asks for a budget check that spares iResource and what it is built on.
    void RequestBudgetCheck(CResource* iResource);
    void CheckBudget(const std::vector<const CResource*>& iSpared);
    // Collects first and unloads afterwards: unloading edits the loaded list.
    template <class Predicate> void UnloadWhere(Predicate iPredicate);

    CSource* mAssetsSource;
    CSource* mBackgroundAssetsSource;
    std::array<std::unique_ptr<CResourceRegistry>, RegistryCount> mOwnedRegistries;
    std::vector<CResourceRegistry*> mRegistries;

    std::list<CLoadedEntry> mLoaded;
    std::map<const CResource*, std::list<CLoadedEntry>::iterator> mLoadedIndex;
    std::set<const CResource*> mLoading;

    bool mLoadOnRequest = true;
    std::vector<bool> mLoadOnRequestStack;
    bool mDeferredLoading = false;
    std::vector<bool> mDeferredLoadingStack;

    uint64_t mTotalMemory = 0;
    std::array<uint64_t, CResource::KindCount> mKindMemory{};
    uint64_t mMemoryLimit = 0;
    uint64_t mMemoryReserve = 0;

    bool mBudgetCheckPending = false;
    std::vector<const CResource*> mSpared;
    bool mCheckingBudget = false;
    bool mShuttingDown = false;
};

} // namespace Engine
