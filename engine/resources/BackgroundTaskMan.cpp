/*
 * Runs queued tasks on one loading thread and hands them back for delivery. A task moves from
 * mQueue to the worker's local pointer, then to mFinished, and DeliverCompleted tells its listener
 * and destroys it. Each list has its own lock, and neither is held while a task runs, is delivered
 * or is destroyed in bulk, so listeners can call back into this class. A separate mutex and flag
 * only shorten the worker's idle wait.
 */
#include "resources/BackgroundTaskMan.h"

#include <chrono>
#include <cstdio>

namespace Engine
{

CBackgroundTaskMan::CBackgroundTaskMan()
{
    mThread.Start(&CBackgroundTaskMan::ThreadMain, this);
}

CBackgroundTaskMan::~CBackgroundTaskMan()
{
    // The stop flag must be set before Join, or the worker would keep looping and Join would not
    // return. After Join no other thread adds results.
    RequestStop();
    mThread.Join();
    // Releasing a task tells its resource, whose listeners might queue new work: keep going until
    // nothing is left.
    for (;;)
    {
        // Tasks are swapped into locals so that they are destroyed after the locks are released; a
        // listener told by a task's destructor may call Enqueue, which takes mQueueLock.
        std::list<std::unique_ptr<CBackgroundTask>> queued;
        std::vector<std::unique_ptr<CBackgroundTask>> finished;
        {
            std::lock_guard<CCountedLock> lock(mQueueLock);
            queued.swap(mQueue);
            mQueueIndex.clear();
        }
        {
            std::lock_guard<CCountedLock> lock(mFinishedLock);
            finished.swap(mFinished);
        }
        if (queued.empty() && finished.empty())
            break;
        queued.clear();
        finished.clear();
    }
}

uint32_t CBackgroundTaskMan::ThreadMain(void* iSelf)
{
    static_cast<CBackgroundTaskMan*>(iSelf)->WorkerLoop();
    return 0;
}

void CBackgroundTaskMan::WorkerLoop()
{
    std::printf("Background taskMan thread stared\n");
    std::fflush(stdout);
    while (mRunning.load())
    {
        size_t waiting;
        {
            std::lock_guard<CCountedLock> lock(mFinishedLock);
            waiting = mFinished.size();
        }
        std::unique_ptr<CBackgroundTask> task;
        // With the limit of 6, a sixth waiting result still lets one more task start, so the list
        // can reach 7 before the worker holds back. Only this thread adds results, so the count
        // cannot grow between the check and the push.
        if (waiting <= kMaxWaitingResults)
        {
            std::lock_guard<CCountedLock> lock(mQueueLock);
            if (!mQueue.empty())
            {
                task = std::move(mQueue.front());
                mQueue.pop_front();
                // Queue and index change under one lock, so Cancel finds a task either still
                // queued or not at all.
                mQueueIndex.erase(task.get());
            }
        }
        else
        {
            mHoldCount.fetch_add(1);
        }
        if (task)
        {
            task->Run();
            std::lock_guard<CCountedLock> lock(mFinishedLock);
            mFinished.push_back(std::move(task));
            // Goes straight on to the next task; the wait is only for an empty queue or a full
            // result list.
            continue;
        }
        WaitForWork();
    }
    std::printf("Background TaskMan thread stopped\n");
    std::fflush(stdout);
}

void CBackgroundTaskMan::WaitForWork()
{
    std::unique_lock<std::mutex> lock(mWakeMutex);
    // The flag keeps a Wake that came before the wait began, and the predicate ignores spurious
    // wakeups. Without a Wake the loop looks again after 50 ms.
    mWakeCondition.wait_for(lock, std::chrono::milliseconds(kIdleWaitMs), [this] { return mWakeRequested; });
    mWakeRequested = false;
}

void CBackgroundTaskMan::Wake()
{
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        mWakeRequested = true;
    }
    mWakeCondition.notify_one();
}

bool CBackgroundTaskMan::Enqueue(std::unique_ptr<CBackgroundTask> iTask)
{
    if (!iTask)
        return false;
    {
        std::lock_guard<CCountedLock> lock(mQueueLock);
        CBackgroundTask* task = iTask.get();
        auto found = mQueueIndex.find(task);
        if (found != mQueueIndex.end())
        {
            // The queue owns it already: moving it to the back must not make a second owner.
            std::unique_ptr<CBackgroundTask> owned = std::move(*found->second);
            mQueue.erase(found->second);
            mQueueIndex.erase(found);
            (void)iTask.release();
            iTask = std::move(owned);
        }
        mQueue.push_back(std::move(iTask));
        // List iterators stay valid while other entries come and go, which lets the index remove a
        // task from the middle without a search.
        mQueueIndex[task] = std::prev(mQueue.end());
    }
    Wake();
    return true;
}

std::unique_ptr<CBackgroundTask> CBackgroundTaskMan::Cancel(CBackgroundTask* iTask)
{
    if (!iTask)
        return nullptr;
    std::lock_guard<CCountedLock> lock(mQueueLock);
    auto found = mQueueIndex.find(iTask);
    if (found == mQueueIndex.end())
        return nullptr;
    std::unique_ptr<CBackgroundTask> task = std::move(*found->second);
    mQueue.erase(found->second);
    mQueueIndex.erase(found);
    return task;
}

void CBackgroundTaskMan::DeliverCompleted()
{
    // Taken out first, so listeners may queue, cancel or deliver again while they are told.
    std::vector<std::unique_ptr<CBackgroundTask>> finished;
    {
        std::lock_guard<CCountedLock> lock(mFinishedLock);
        finished.swap(mFinished);
    }
    if (finished.empty())
        return;
    // The loading thread may be holding back because the list was full.
    Wake();
    for (std::unique_ptr<CBackgroundTask>& task : finished)
    {
        if (IBackgroundTaskListener* listener = task->GetListener())
            listener->OnTaskComplete(task.get());
        // Each task is destroyed before the next listener is told; a listener still attached also
        // hears OnTaskReleased here.
        task.reset();
    }
}

void CBackgroundTaskMan::RequestStop()
{
    mRunning.store(false);
    Wake();
}

size_t CBackgroundTaskMan::GetQueuedCount()
{
    std::lock_guard<CCountedLock> lock(mQueueLock);
    return mQueue.size();
}

size_t CBackgroundTaskMan::GetFinishedCount()
{
    std::lock_guard<CCountedLock> lock(mFinishedLock);
    return mFinished.size();
}

} // namespace Engine
