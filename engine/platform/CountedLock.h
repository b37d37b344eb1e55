#pragma once
// A recursive lock that counts how often it is held, so destroying it while held can be reported.

#include <atomic>
#include <mutex>

namespace Engine
{

class CCountedLock
{
public:
    CCountedLock() = default;
    ~CCountedLock();
    CCountedLock(const CCountedLock&) = delete;
    CCountedLock& operator=(const CCountedLock&) = delete;

    void Enter()
    {
        mMutex.lock();
        ++mCount;
    }
    void Leave()
    {
        --mCount;
        mMutex.unlock();
    }
    int GetCount() const { return mCount.load(); }

    // std::lock_guard support.
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mMutex;
    std::atomic<int> mCount{0};
};

} // namespace Engine
