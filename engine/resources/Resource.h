#pragma once
// Base of every heavy piece of content (pictures, atlases, fonts, effects, sound data): declared in a
// manifest, loaded at once or on the loading thread, unloadable at any moment and reloaded on next use.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "resources/BackgroundTask.h"
#include "resources/ResourceListener.h"
#include "resources/ResourceListenerList.h"

namespace Engine
{

class CMemoryStream;
class CResourceRegistry;

class CResource : public IBackgroundTaskListener
{
public:
    enum State : int32_t
    {
        StateUnloaded = 0,
        StateLoading = 1, // a background task is in flight
        StateLoaded = 2
    };
    // Indexes the per-kind memory totals.
    enum Kind : int32_t
    {
        KindResource = 0,
        KindSimpleTexture = 1,
        KindAtlasTexture = 2,
        KindAtlas = 3,
        KindFont = 4,
        KindParticleSystem = 5,
        KindSoundData = 6,
        KindCount = 7
    };
    // A cheap type test: every texture kind carries FlagTexture.
    enum Flag : uint32_t
    {
        FlagResource = 0x01,
        FlagTexture = 0x02,
        FlagSimpleTexture = 0x04,
        FlagAtlasTexture = 0x08,
        FlagAtlas = 0x10,
        FlagFont = 0x20,
        FlagParticleSystem = 0x40,
        FlagSoundData = 0x80
    };

    // Main thread, from the background task manager.
    void OnTaskComplete(CBackgroundTask* iTask) override;
    void OnTaskReleased(CBackgroundTask* iTask) override;

    virtual ~CResource();
    CResource(const CResource&) = delete;
    CResource& operator=(const CResource&) = delete;

    // Deferred: queue a background load and return true; otherwise load now and say whether it worked.
    virtual bool Load(bool iDeferred);
    virtual void Unload();
    // True while something the budget check cannot see still needs the resource.
    virtual bool IsInUse() const { return false; }
    // Bytes charged to the memory budget.
    virtual uint64_t GetMemorySize() const = 0;
    // Called before a manifest element is read.
    virtual void ClearDescription();
    // Reads "ID" and "path"; kinds read more and may refuse the element.
    virtual bool ReadXml(const pugi::xml_node& iElement);
    // Decodes on the calling thread.
    virtual bool LoadFromStream(CMemoryStream& iStream) = 0;
    virtual void FreeData() = 0;
    // A task that decodes the file on the loading thread.
    virtual std::unique_ptr<CBackgroundTask> CreateLoadTask() = 0;
    // Main thread: takes over what the finished task produced (device objects are made here).
    virtual bool ApplyLoadTask(CBackgroundTask& iTask) = 0;
    // Main thread: loads an unloaded resource from a task of its CreateLoadTask that someone else ran
    // (a prefetch), as a load would: requested, then loaded when the result applies.
    bool LoadFromTask(CBackgroundTask& iTask);
    // The resource whose data this one shares (an atlas texture's atlas). The budget check spares it
    // while this one is being loaded.
    virtual CResource* GetBackingResource() const { return nullptr; }

    // The same listener may be added twice; removal takes every occurrence.
    void AddListener(IResourceListener* iListener);
    void RemoveListener(IResourceListener* iListener);

    int32_t GetKind() const { return mKind; }
    uint32_t GetFlags() const { return mFlags; }
    int32_t GetState() const { return mState; }
    bool IsLoaded() const { return mState == StateLoaded; }
    bool IsLoading() const { return mState == StateLoading; }
    uint32_t GetLastUsedFrame() const { return mLastUsedFrame; }
    CResourceRegistry* GetRegistry() const { return mRegistry; }
    bool IsDestroyed() const { return mDestroyed; }
    const std::string& GetId() const { return mId; }
    // The registry key stays what the manifest said; only the reported ID changes.
    void SetId(const std::string& iId) { mId = iId; }
    const std::u16string& GetPath() const { return mPath; }
    void SetPath(const std::u16string& iPath) { mPath = iPath; }
    CBackgroundTask* GetTask() const { return mTask; }

protected:
    explicit CResource(int32_t iKind = KindResource, uint32_t iFlags = FlagResource);

    // The one place the state changes, with the listener notifications that go with it.
    void SetState(int32_t iState);
    // Kinds call this first in their destructors, while FreeData still reaches their own data.
    void Destroy();
    void TouchLastUsedFrame();
    // Stops waiting for the pending task; a task still queued is destroyed, a running one finishes
    // unheard.
    void CancelTask();
    static uint32_t GetCurrentFrame();

private:
    friend class CResourceRegistry;

    template <class Call> void Notify(Call iCall);
    void NotifyDestroyed();

    int32_t mKind;
    uint32_t mFlags;
    int32_t mState = StateUnloaded;
    uint32_t mLastUsedFrame = 0;
    CResourceRegistry* mRegistry = nullptr;
    bool mDestroyed = false;
    std::string mId;
    std::u16string mPath;
    CBackgroundTask* mTask = nullptr;
    CResourceListenerList mListeners;
};

} // namespace Engine
