#pragma once
// The sound streaming thread: every 300 ms it lets each streaming sample refill its buffers, and drops
// the samples that no longer need it. The main thread adds and removes samples at any time.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/CountedLock.h"
#include "platform/Thread.h"

namespace Engine
{

class CSoundSample;

class CSoundThread
{
public:
    static constexpr uint32_t kPeriodMs = 300;

    CSoundThread() = default;
    // Empties the list, then stops and joins the worker.
    ~CSoundThread();
    CSoundThread(const CSoundThread&) = delete;
    CSoundThread& operator=(const CSoundThread&) = delete;

    bool Start();

    // A sample is listed once, at the end.
    void Add(CSoundSample* iSample);
    void Remove(CSoundSample* iSample);
    void Clear();
    bool Contains(const CSoundSample* iSample) const;
    size_t GetCount() const;

    // How long the worker sleeps between passes; tests shorten it to meet races sooner.
    void SetPeriod(uint32_t iMilliseconds) { mPeriodMs = iMilliseconds; }
    // Passes run so far, and the processor time they took (seconds, the worker's own clock).
    uint64_t GetPassCount() const { return mPassCount; }
    double GetBusySeconds() const { return mBusyNanoseconds / 1e9; }

private:
    static uint32_t Run(void* iThread);
    void Loop();
    void Pass();

    std::vector<CSoundSample*> mSamples;
    mutable CCountedLock mListLock;
    CThread mWorker;
    std::atomic<bool> mStopRequested{false};
    bool mStarted = false;
    std::atomic<uint32_t> mPeriodMs{kPeriodMs};
    std::atomic<uint64_t> mPassCount{0};
    std::atomic<uint64_t> mBusyNanoseconds{0};
    // Lets a stop request cut the sleep short instead of waiting out the period.
    std::mutex mWakeMutex;
    std::condition_variable mWake;
};

} // namespace Engine
