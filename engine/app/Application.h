#pragma once
// The application: creates the managers in their fixed order, runs the task stack frame by frame,
// turns window messages into input events, and holds the application's hooks and scripts.

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/ApplicationTask.h"
#include "app/InputEvent.h"
#include "app/InputReplay.h"
#include "core/PropertySet.h"
#include "core/SimpleProperty.h"
#include "core/Singleton.h"
#include "core/StartupTimes.h"
#include "platform/Platform.h"
#include "platform/WindowMessage.h"

namespace Engine
{

class CDestroyQueue;
class CFileSystemSource;
class CLoaderScreen;

class CApplication : public ISerializable, public IWindowMessageHandler
{
public:
    enum StartMode
    {
        StartNone = 0,
        StartLevel = 1,
        StartLocation = 2,
        StartGUI = 3
    };

    struct CScript
    {
        std::string name;
        std::string text;
    };

    CApplication(std::vector<std::string> iArguments, std::unique_ptr<CPlatform> iPlatform);
    ~CApplication() override;
    CApplication(const CApplication&) = delete;
    CApplication& operator=(const CApplication&) = delete;

    static CApplication* Instance() { return sInstance; }

    // Start-up; false when it failed (what was created is destroyed again, newest first).
    virtual bool Init();
    void Shutdown();
    // The run loop; returns when the application ends.
    void Run();
    // One pass of the task stack; false when no task is left.
    bool Frame();
    void Quit();
    bool OpenLink(const std::u16string& iLink);
    // There is no console window to detach here.
    void HideConsole() {}
    std::string GetDefaultLocale() const { return "en"; }

    // Runs a hook's Lua text; an empty text succeeds. The Lua manager installs the runner.
    bool ExecuteHook(const std::string& iText);
    using HookRunner = std::function<bool(const std::string& iText)>;
    void SetHookRunner(HookRunner iRunner) { mHookRunner = std::move(iRunner); }
    bool RunHook(const char* iName);

    bool HandleWindowMessage(const CWindowMessage& iMessage) override;
    // The window's focus as the run loop sees it at the start of each pass.
    void OnForegroundChanged(bool iForeground);
    // Reads the window's focus now and acts on a change (the main task calls it once the game has
    // started, so a game started in the background starts paused).
    void TakeUpForeground();
    // The pause requested by scripts.
    void SetPaused(bool iPaused);
    bool IsPaused() const { return mPaused; }
    bool IsActive() const { return mActive; }
    // Paused by script or by losing the focus; kept in the time manager.
    void UpdateActualPause();

    // Quit after this many frames (0: no limit).
    void SetFrameLimit(uint32_t iFrames) { mFrameLimit = iFrames; }
    // Every frame lasts this many milliseconds (0: the time that really passed); set before Init.
    void SetFrameTime(uint32_t iMilliseconds) { mFrameTime = iMilliseconds; }
    // The main task takes up asset files changed while the game runs (an assets folder only).
    void SetWatchAssets(bool iWatch) { mWatchAssets = iWatch; }
    bool IsWatchingAssets() const { return mWatchAssets; }
    // Input played from a file, delivered at the start of each numbered frame.
    void SetInputReplay(std::unique_ptr<CInputReplay> iReplay) { mReplay = std::move(iReplay); }
    // Stops the task stack from being filled at Init; tests queue their own tasks.
    void SetQueueDefaultTasks(bool iQueue) { mQueueDefaultTasks = iQueue; }
    void QueueTask(std::unique_ptr<CApplicationTask> iTask) { mTasks.push_back(std::move(iTask)); }
    CApplicationTask* GetCurrentTask() const { return mCurrentTask.get(); }

    int GetStartMode() const { return mStartMode; }
    const std::string& GetStartName() const { return mStartName; }
    const std::string& GetLocale() const { return mLocale; }
    uint32_t GetFrameDelay() const { return mFrameDelay; }
    void SetFrameDelay(uint32_t iDelay) { mFrameDelay = iDelay; }
    const std::vector<CScript>& GetScripts() const { return mScripts; }
    CPropertySet& GetProperties() { return mProperties; }
    CSimpleProperty<std::string>* GetHook(const char* iName);
    // The loader screen of that name from the application description, or none.
    CLoaderScreen* FindLoaderScreen(const std::string& iName) const;
    size_t GetLoaderScreenCount() const { return mLoaderScreens.size(); }
    CPlatform& GetPlatform() { return *mPlatform; }
    CFileSystemSource* GetApplicationSource() const { return mApplicationSource.get(); }
    CFileSystemSource* GetDocumentsSource() const { return mDocumentsSource.get(); }
    const std::vector<CInputEvent>& GetPendingEvents() const { return mPendingEvents; }
    bool IsQuitRequested() const { return mQuitRequested; }

    bool Serialize(CStream& iStream) override { return mProperties.Serialize(iStream); }
    bool Deserialize(CStream& iStream) override { return mProperties.Deserialize(iStream); }

    // The hook texts an application description carries, as its root's attribute names.
    static const std::vector<const char*>& GetHookNames();
    // One entry of "LOADER_SCREENS" as written: its name, its GUI pack's folder name and the path of
    // its progress bar.
    struct CLoaderScreenEntry
    {
        std::string name;
        std::string guiPack;
        std::string progressBar;
    };
    static CLoaderScreenEntry ReadLoaderScreenEntry(const pugi::xml_node& iElement);

    // The start target from arguments of the form level=, location= or gui=; the first one counts.
    static bool ParseStartTarget(const std::vector<std::string>& iArguments, int& oMode, std::string& oName);

protected:
    // One manager in the creation order: how to make it and how to clear its accessor.
    struct CManagerSlot
    {
        std::unique_ptr<CSingleton> manager;
        std::function<void()> clear;
    };
    // Makes the manager reachable through its accessor, then initialises it.
    // iStep names the manager in the start-up times.
    template <class T> bool CreateManager(std::unique_ptr<T> iManager, const char* iStep = nullptr)
    {
        T* manager = iManager.get();
        T::SetInstance(manager);
        mManagers.push_back({std::move(iManager), [] { T::SetInstance(nullptr); }});
        bool ready = manager->Init();
        if (iStep)
            CStartupTimes::Mark(iStep);
        return ready;
    }
    virtual bool CreateManagers();
    void DestroyManagers();
    void LoadApplicationDescription();
    // One entry of "LOADER_SCREENS"; dropped when its pack cannot be read or its name is taken.
    void LoadLoaderScreen(const pugi::xml_node& iElement);

private:
    void AppendEvent(const CInputEvent& iEvent) { mPendingEvents.push_back(iEvent); }
    void CloseRequest();

    static inline CApplication* sInstance = nullptr;

    std::unique_ptr<CPlatform> mPlatform;
    std::list<std::unique_ptr<CApplicationTask>> mTasks;
    std::unique_ptr<CApplicationTask> mCurrentTask;
    std::vector<CInputEvent> mPendingEvents;
    std::vector<CInputEvent> mFrameEvents;
    std::vector<std::string> mArguments;
    int mStartMode = StartNone;
    std::string mStartName;
    std::unique_ptr<CFileSystemSource> mApplicationSource;
    std::unique_ptr<CFileSystemSource> mDocumentsSource;
    std::vector<CManagerSlot> mManagers;
    bool mActive = true;
    bool mPaused = false;
    uint32_t mFrameDelay = 0;
    std::string mLocale;
    std::vector<CScript> mScripts;
    std::map<uint32_t, std::unique_ptr<CLoaderScreen>> mLoaderScreens;
    // Objects destroyed by scripts wait here until the end of the frame.
    std::unique_ptr<CDestroyQueue> mDestroyQueue;
    CPropertySet mProperties;
    std::vector<std::unique_ptr<CSimpleProperty<std::string>>> mHooks;
    bool mShutDown = false;

    bool mMouseInside = false;
    bool mLastForeground = true;
    bool mFirstPass = true;
    bool mQuitRequested = false;
    uint32_t mFrameTime = 0;
    uint32_t mFrameLimit = 0;
    bool mWatchAssets = false;
    bool mQueueDefaultTasks = true;
    HookRunner mHookRunner;
    std::unique_ptr<CInputReplay> mReplay;
    // Buttons the current task has seen pressed and not yet released.
    uint32_t mTaskButtons = 0;
};

} // namespace Engine
