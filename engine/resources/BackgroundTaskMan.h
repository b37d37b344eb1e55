#pragma once
// Owns the loading thread: tasks queued on the main thread run there one at a time, in arrival order,
// and their results are handed back on the main thread once per frame.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "core/Singleton.h"
#include "platform/CountedLock.h"
#include "platform/Thread.h"
#include "resources/BackgroundTask.h"

namespace Engine
{

class CBackgroundTaskMan : public CSingletonOf<CBackgroundTaskMan>
{
public:
    // The loading thread pauses while more than this many results wait for the main thread.
    static constexpr size_t kMaxWaitingResults = 6;
    // How long the idle or paused loading thread waits before it looks again unless woken earlier.
    static constexpr uint32_t kIdleWaitMs = 50;

    // Starts the loading thread.
    CBackgroundTaskMan();
    // Stops the thread after the task it runs, then destroys every task not yet delivered.
    ~CBackgroundTaskMan() override;
    CBackgroundTaskMan(const CBackgroundTaskMan&) = delete;
    CBackgroundTaskMan& operator=(const CBackgroundTaskMan&) = delete;

    // Takes the task over and appends it to the queue; a task already queued moves to the back.
    bool Enqueue(std::unique_ptr<CBackgroundTask> iTask);
    // Hands a still-queued task back to the caller; a task that is running, has run or is unknown stays
    // here (null is returned) and is delivered and destroyed in the normal way.
    std::unique_ptr<CBackgroundTask> Cancel(CBackgroundTask* iTask);
    // Main thread, once per frame: every finished task goes to its listener and is destroyed.
    void DeliverCompleted();

    // Tells the loading thread to leave its loop after the task it runs; destruction waits for it.
    void RequestStop();

    size_t GetQueuedCount();
    size_t GetFinishedCount();
    // How often the loading thread held back because too many results were waiting.
    uint64_t GetHoldCount() const { return mHoldCount.load(); }

private:
    static uint32_t ThreadMain(void* iSelf);
    void WorkerLoop();
    void Wake();
    void WaitForWork();

    std::list<std::unique_ptr<CBackgroundTask>> mQueue;
    std::map<CBackgroundTask*, std::list<std::unique_ptr<CBackgroundTask>>::iterator> mQueueIndex;
    CCountedLock mQueueLock;
    std::vector<std::unique_ptr<CBackgroundTask>> mFinished;
    CCountedLock mFinishedLock;
    std::atomic<bool> mRunning{true};
    std::atomic<uint64_t> mHoldCount{0};

    // Lets the main thread cut the loading thread's idle wait short.
    std::mutex mWakeMutex;
    std::condition_variable mWakeCondition;
    bool mWakeRequested = false;

    CThread mThread;
};

} // namespace Engine
