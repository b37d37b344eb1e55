/*
 * Counts a hold only while the mutex is owned, so a thread still waiting in lock is never
 * included.
 */
#include "CallLock.h"

namespace ParticleFx
{

CCallLock& CCallLock::Instance()
{
    static CCallLock lock;
    return lock;
}

void CCallLock::lock()
{
    mMutex.lock();
    ++mInProgress;
}

void CCallLock::unlock()
{
    --mInProgress;
    mMutex.unlock();
}

bool CCallLock::try_lock()
{
    if (!mMutex.try_lock())
        return false;
    ++mInProgress;
    return true;
}

} // namespace ParticleFx
