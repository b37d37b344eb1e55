/*
 * Runs a worker that alternates between a pass over the listed samples and a sleep that a stop
 * request can interrupt. The list is shared with the callers under mListLock, which Pass holds
 * from its first Update to its last. Add, Remove and Clear called from another thread therefore
 * wait for a running pass to end. The sleep uses a separate mutex, so the list stays available
 * meanwhile.
 */
#include "sound/SoundThread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

#include "sound/SoundSample.h"

namespace Engine
{

namespace
{
uint64_t ThreadCpuNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    // Joins both parts into one count: 2 s and 5 ns give 2000000005.
    return uint64_t(now.tv_sec) * 1000000000u + uint64_t(now.tv_nsec);
}
} // namespace

CSoundThread::~CSoundThread()
{
    // Waits for a running pass, then leaves later ones nothing to update before the join.
    Clear();
    {
        std::lock_guard<std::mutex> lock(mWakeMutex);
        // Set under the mutex so that it cannot fall between the worker's test of the flag and its
        // going to sleep, where the notification would be lost.
        mStopRequested = true;
    }
    mWake.notify_all();
    mWorker.Join();
    if (mStarted)
        std::printf("Sound thread stopped\n");
}

bool CSoundThread::Start()
{
    // Reported from the calling thread: the log's order does not depend on when the thread runs.
    mStarted = mWorker.Start(&CSoundThread::Run, this);
    if (mStarted)
        std::printf("Sound thread started\n");
    return mStarted;
}

void CSoundThread::Add(CSoundSample* iSample)
{
    if (!iSample)
        return;
    std::lock_guard<CCountedLock> lock(mListLock);
    // Adding a listed sample again moves it to the end.
    std::erase(mSamples, iSample);
    mSamples.push_back(iSample);
}

void CSoundThread::Remove(CSoundSample* iSample)
{
    // Once this returns to another thread, no Update from the worker is in progress on iSample.
    std::lock_guard<CCountedLock> lock(mListLock);
    std::erase(mSamples, iSample);
}

void CSoundThread::Clear()
{
    std::lock_guard<CCountedLock> lock(mListLock);
    mSamples.clear();
}

bool CSoundThread::Contains(const CSoundSample* iSample) const
{
    std::lock_guard<CCountedLock> lock(mListLock);
    return std::find(mSamples.begin(), mSamples.end(), iSample) != mSamples.end();
}

size_t CSoundThread::GetCount() const
{
    std::lock_guard<CCountedLock> lock(mListLock);
    return mSamples.size();
}

uint32_t CSoundThread::Run(void* iThread)
{
    static_cast<CSoundThread*>(iThread)->Loop();
    return 0;
}

void CSoundThread::Loop()
{
    while (!mStopRequested)
    {
        // The clock counts this thread's processor time, so it must be read on the worker; time
        // blocked on a lock is not included.
        uint64_t before = ThreadCpuNanoseconds();
        Pass();
        mBusyNanoseconds += ThreadCpuNanoseconds() - before;
        ++mPassCount;
        std::unique_lock<std::mutex> lock(mWakeMutex);
        // The period is read anew for each sleep, so SetPeriod does not shorten one already begun.
        // The predicate sends spurious wake-ups back to sleep.
        mWake.wait_for(lock, std::chrono::milliseconds(mPeriodMs.load()),
                       [this] { return mStopRequested.load(); });
    }
}

void CSoundThread::Pass()
{
    std::lock_guard<CCountedLock> lock(mListLock);
    std::erase_if(mSamples, [](CSoundSample* iSample) { return !iSample->Update(); });
}

} // namespace Engine
