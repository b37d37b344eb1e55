#pragma once
// A worker thread whose join waits a bounded time before it reports and keeps waiting.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Engine
{

class CThread
{
public:
    using Routine = uint32_t (*)(void* iUserValue);

    CThread() = default;
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts iRoutine(iUserValue); a missing routine gives a thread that ends at once with 0.
    bool Start(Routine iRoutine, void* iUserValue);
    // Waits up to iTimeoutMs; past that reports "Thread waiting error" and waits without limit.
    void Join(uint32_t iTimeoutMs = 10000);
    bool IsRunning() const { return mThread.joinable(); }
    uint32_t GetExitCode() const { return mExitCode; }

private:
    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    uint32_t mExitCode = 0;
};

} // namespace Engine
