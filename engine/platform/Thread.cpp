/*
 * Runs a plain function on a std::thread and signals its end through a condition variable, which
 * lets Join limit its first wait. Start refuses until an earlier run was joined.
 */
#include "platform/Thread.h"

#include <chrono>

#include "core/Panic.h"

namespace Engine
{

CThread::~CThread()
{
    if (mThread.joinable())
        Join();
}

bool CThread::Start(Routine iRoutine, void* iUserValue)
{
    if (mThread.joinable())
        return false;
    mFinished = false;
    mExitCode = 0;
    mThread = std::thread([this, iRoutine, iUserValue]() {
        uint32_t code = iRoutine ? iRoutine(iUserValue) : 0;
        std::lock_guard<std::mutex> lock(mMutex);
        mExitCode = code;
        mFinished = true;
        mDone.notify_all();
    });
    return true;
}

void CThread::Join(uint32_t iTimeoutMs)
{
    if (!mThread.joinable())
        return;
    {
        std::unique_lock<std::mutex> lock(mMutex);
        if (!mDone.wait_for(lock, std::chrono::milliseconds(iTimeoutMs), [this] { return mFinished; }))
        {
            // The worker needs this mutex to record its result, so it is released before
            // reporting.
            lock.unlock();
            Panic("Thread waiting error", "ThreadImp", __LINE__);
        }
    }
    mThread.join();
}

} // namespace Engine
