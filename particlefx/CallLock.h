// The one process-wide lock every caller takes around each call into the library (the library keeps
// state, such as the locked particle type, that is shared by all threads), with a count of calls in
// progress so that a program can tell at exit whether a call was left unfinished.
#pragma once

#include <atomic>
#include <mutex>

namespace ParticleFx
{

class CCallLock
{
public:
    static CCallLock& Instance();

    // Lockable, so std::lock_guard and std::unique_lock work; recursive, so a caller that already holds
    // it (a particle type locked across several calls) may take it again.
    void lock();
    void unlock();
    bool try_lock();

    // Holds currently taken and not yet released, over all threads.
    int CallsInProgress() const { return mInProgress.load(); }

private:
    std::recursive_mutex mMutex;
    std::atomic<int> mInProgress{0};
};

} // namespace ParticleFx
