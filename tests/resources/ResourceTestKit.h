#pragma once
// Shared pieces of the resource tests: an in-memory source, a gate that holds a task inside Run until
// the test opens it, a resource kind whose file holds its size in megabytes, and a fixture with the
// managers the resource system talks to.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "resources/BackgroundTaskMan.h"
#include "resources/Resource.h"
#include "resources/ResourceLoadTask.h"
#include "resources/ResourceMan.h"
#include "resources/ResourceRegistry.h"
#include "storage/MemoryStream.h"
#include "storage/Source.h"
#include "text/LocaleMan.h"

namespace Engine::Test
{

// Polls iCondition until it holds or ten seconds pass.
inline bool WaitUntil(const std::function<bool()>& iCondition)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!iCondition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Files held in memory; safe to read from the loading thread while the test adds files.
class CMapSource : public CSource
{
public:
    CMapSource()
    {
        mKind = KindFolder;
        mValid = true;
    }
    void Put(const std::u16string& iName, const std::string& iContent)
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mFiles[iName] = iContent;
    }
    std::unique_ptr<CMemoryStream> Open(const std::u16string& iName) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        auto found = mFiles.find(iName);
        if (found == mFiles.end())
            return nullptr;
        return std::make_unique<CMemoryStream>(1024, found->second.data(),
                                               static_cast<uint32_t>(found->second.size()));
    }
    bool FileExists(const std::u16string& iName) override
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mFiles.count(iName) != 0;
    }

private:
    std::mutex mMutex;
    std::map<std::u16string, std::string> mFiles;
};

// Holds every task that passes it until Open; counts the arrivals.
class CGate
{
public:
    void Pass()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        ++mArrived;
        mCondition.notify_all();
        mCondition.wait(lock, [this] { return mOpen; });
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOpen = true;
        mCondition.notify_all();
    }
    bool AwaitArrivals(int iCount)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCondition.wait_for(lock, std::chrono::seconds(10), [&] { return mArrived >= iCount; });
    }
    int Arrived()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mArrived;
    }

private:
    std::mutex mMutex;
    std::condition_variable mCondition;
    int mArrived = 0;
    bool mOpen = false;
};

// What the test tasks did, from either thread.
struct CTaskCounters
{
    std::atomic<int> created{0};
    std::atomic<int> runs{0};
    std::atomic<int> destroyed{0};
};

// The load task of the test kind: the file's text is the size in megabytes.
class CTestLoadTask : public CResourceLoadTask
{
public:
    CTestLoadTask(const std::u16string& iPath, CGate* iGate, CTaskCounters* iCounters)
        : CResourceLoadTask(iPath), mGate(iGate), mCounters(iCounters)
    {
        ++mCounters->created;
    }
    ~CTestLoadTask() override { ++mCounters->destroyed; }

    void Run() override
    {
        ++mCounters->runs;
        if (mGate)
            mGate->Pass();
        CResourceLoadTask::Run();
    }

    std::optional<uint64_t> mResult;

protected:
    bool Decode(CMemoryStream& iStream) override
    {
        std::string text(reinterpret_cast<const char*>(iStream.GetData()), iStream.GetSize());
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        mResult = std::stoull(text);
        return true;
    }
    void DropResult() override { mResult.reset(); }

private:
    CGate* mGate;
    CTaskCounters* mCounters;
};

// A resource kind for the tests. "reject" in its element refuses the description.
class CTestResource : public CResource
{
public:
    CTestResource(int32_t iKind, CTaskCounters* iCounters)
        : CResource(iKind, iKind == KindSoundData ? FlagResource | FlagSoundData : FlagResource),
          mCounters(iCounters)
    {
    }
    ~CTestResource() override { Destroy(); }

    uint64_t GetMemorySize() const override { return mSizeMb << 20; }
    bool IsInUse() const override { return mInUse; }
    CResource* GetBackingResource() const override { return mBacking; }
    bool ReadXml(const pugi::xml_node& iElement) override
    {
        return CResource::ReadXml(iElement) && !iElement.attribute("reject");
    }
    bool LoadFromStream(CMemoryStream& iStream) override
    {
        std::string text(reinterpret_cast<const char*>(iStream.GetData()), iStream.GetSize());
        if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            return false;
        mSizeMb = std::stoull(text);
        mLoadedBy = "now";
        return true;
    }
    void FreeData() override
    {
        mSizeMb = 0;
        mLoadedBy.clear();
    }
    std::unique_ptr<CBackgroundTask> CreateLoadTask() override
    {
        return std::make_unique<CTestLoadTask>(GetPath(), mGate, mCounters);
    }
    bool ApplyLoadTask(CBackgroundTask& iTask) override
    {
        CTestLoadTask& task = static_cast<CTestLoadTask&>(iTask);
        if (!task.mResult)
            return false;
        mSizeMb = *task.mResult;
        mLoadedBy = "task";
        return true;
    }

    uint64_t mSizeMb = 0;
    std::string mLoadedBy;
    CGate* mGate = nullptr;
    CResource* mBacking = nullptr;
    bool mInUse = false;

private:
    CTaskCounters* mCounters;
};

// Makes test resources of one kind; "SOUND" elements become sound data, "SKIP" elements nothing.
class CTestRegistry : public CResourceRegistry
{
public:
    CTestRegistry(int32_t iKind, CTaskCounters* iCounters) : mKind(iKind), mCounters(iCounters) {}
    std::unique_ptr<CResource> CreateResource(const std::string& iElementName) override
    {
        if (iElementName == "SKIP")
            return nullptr;
        int32_t kind = iElementName == "SOUND" ? CResource::KindSoundData : mKind;
        return std::make_unique<CTestResource>(kind, mCounters);
    }

private:
    int32_t mKind;
    CTaskCounters* mCounters;
};

// Writes every notification it gets as one word.
class CRecordingListener : public IResourceListener
{
public:
    // Tests keep some in owning pointers, and some derive from it.
    virtual ~CRecordingListener() = default;
    void OnResourceDestroyed(CResource*) override { Note("destroyed"); }
    void OnResourceRequest(CResource*) override { Note("request"); }
    void OnResourceLoaded(CResource*) override { Note("loaded"); }
    void OnResourceAfterLoad(CResource*) override { Note("afterload"); }
    void OnResourceUnloaded(CResource*) override { Note("unloaded"); }
    void OnResourceLoadStarted(CResource*) override { Note("started"); }
    void OnResourceLoadStopped(CResource*) override { Note("stopped"); }

    std::string mLog;

private:
    void Note(const char* iWord)
    {
        if (!mLog.empty())
            mLog += ' ';
        mLog += iWord;
    }
};

// The managers the resource system uses, made by Start() once the manifests and files are in place.
class CResourceFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        mWorkerGate.Open();
        mLoadGate.Open();
        StopTasks();
        if (mResources)
        {
            mResources.reset();
            CResourceMan::SetInstance(nullptr);
        }
        if (mLocales)
        {
            mLocales.reset();
            CLocaleMan::SetInstance(nullptr);
        }
        mTime.reset();
        CTimeMan::SetInstance(nullptr);
        mConfig.reset();
        CConfigMan::SetInstance(nullptr);
    }

    void Start(int32_t iLimitMb = 512, int32_t iReserveMb = 32)
    {
        mConfig = std::make_unique<CConfigMan>(nullptr);
        mConfig->resMemLimit.StoreValue(iLimitMb);
        mConfig->resMemReserve.StoreValue(iReserveMb);
        CConfigMan::SetInstance(mConfig.get());
        mTime = std::make_unique<CTimeMan>();
        CTimeMan::SetInstance(mTime.get());
        CResourceMan::RegistryFactories factories;
        for (int i = 0; i < CResourceMan::RegistryCount; ++i)
        {
            int32_t kind = i == CResourceMan::AtlasRegistry       ? CResource::KindAtlas
                           : i == CResourceMan::TextureRegistry   ? CResource::KindSimpleTexture
                           : i == CResourceMan::FontRegistry      ? CResource::KindFont
                           : i == CResourceMan::SoundDataRegistry ? CResource::KindSoundData
                                                                  : CResource::KindParticleSystem;
            factories[i] = [this, kind] { return std::make_unique<CTestRegistry>(kind, &mCounters); };
        }
        mResources = std::make_unique<CResourceMan>(&mAssets, &mBackgroundAssets, factories);
        CResourceMan::SetInstance(mResources.get());
        mTasks = std::make_unique<CBackgroundTaskMan>();
        CBackgroundTaskMan::SetInstance(mTasks.get());
        mResources->Init();
    }

    void UseLocale(const std::string& iName)
    {
        mLocales = std::make_unique<CLocaleMan>();
        CLocaleMan::SetInstance(mLocales.get());
        mLocales->SetLocale(iName);
    }

    // A file on both assets sources.
    void PutFile(const std::u16string& iName, const std::string& iContent)
    {
        mAssets.Put(iName, iContent);
        mBackgroundAssets.Put(iName, iContent);
    }

    // Test resources in textures.xml, one per (ID, size in MB); each gets the file "<ID>.txt".
    void PutTextures(const std::vector<std::pair<std::string, int>>& iTextures,
                     const char* iElement = "TEXTURE")
    {
        std::string manifest = "<TEXTURES>";
        for (const auto& [id, size] : iTextures)
        {
            manifest += std::string("<") + iElement + " ID=\"" + id + "\" path=\"" + id + ".txt\"/>";
            PutFile(std::u16string(id.begin(), id.end()) + u".txt", std::to_string(size));
        }
        manifest += "</TEXTURES>";
        PutFile(u"textures.xml", manifest);
    }

    CTestResource* Texture(const std::string& iId)
    {
        CSharedPtr<CResource> found = mResources->GetRegistry(CResourceMan::TextureRegistry)->Find(iId);
        return static_cast<CTestResource*>(found.Get());
    }

    // Keeps the loading thread busy until the test opens mWorkerGate (or drains).
    void HoldWorker();

    // Opens every gate and delivers until every task made so far has been destroyed.
    bool Drain()
    {
        mWorkerGate.Open();
        mLoadGate.Open();
        return WaitUntil(
            [this]
            {
                mTasks->DeliverCompleted();
                return mCounters.destroyed.load() == mCounters.created.load() &&
                       mHoldCounters.destroyed.load() == mHoldCounters.created.load();
            });
    }

    void StopTasks()
    {
        if (!mTasks)
            return;
        mTasks.reset();
        CBackgroundTaskMan::SetInstance(nullptr);
    }

    CMapSource mAssets;
    CMapSource mBackgroundAssets;
    // Load tasks of the test kind, and the tasks that keep the loading thread busy.
    CTaskCounters mCounters;
    CTaskCounters mHoldCounters;
    CGate mWorkerGate;
    CGate mLoadGate;
    std::unique_ptr<CConfigMan> mConfig;
    std::unique_ptr<CTimeMan> mTime;
    std::unique_ptr<CLocaleMan> mLocales;
    std::unique_ptr<CResourceMan> mResources;
    std::unique_ptr<CBackgroundTaskMan> mTasks;
};

// A plain task for the loading thread: notes its name when it runs, may wait on a gate first.
class CNamedTask : public CBackgroundTask
{
public:
    CNamedTask(std::string iName, CGate* iGate, CTaskCounters* iCounters, std::vector<std::string>* iRunLog,
               std::mutex* iRunLogMutex)
        : mName(std::move(iName)), mGate(iGate), mCounters(iCounters), mRunLog(iRunLog),
          mRunLogMutex(iRunLogMutex)
    {
        ++mCounters->created;
    }
    ~CNamedTask() override { ++mCounters->destroyed; }
    void Run() override
    {
        ++mCounters->runs;
        mRunThread = std::this_thread::get_id();
        if (mGate)
            mGate->Pass();
        if (mRunLog)
        {
            std::lock_guard<std::mutex> lock(*mRunLogMutex);
            mRunLog->push_back(mName);
        }
    }

    std::string mName;
    std::thread::id mRunThread;

private:
    CGate* mGate;
    CTaskCounters* mCounters;
    std::vector<std::string>* mRunLog;
    std::mutex* mRunLogMutex;
};

inline void CResourceFixture::HoldWorker()
{
    int arrived = mWorkerGate.Arrived();
    mTasks->Enqueue(std::make_unique<CNamedTask>("hold", &mWorkerGate, &mHoldCounters, nullptr, nullptr));
    ASSERT_TRUE(mWorkerGate.AwaitArrivals(arrived + 1));
}

} // namespace Engine::Test
