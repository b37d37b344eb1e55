/*
 * Panics when a lock is destroyed while its count is not zero.
 */
#include "platform/CountedLock.h"

#include "core/Panic.h"

namespace Engine
{

CCountedLock::~CCountedLock()
{
    if (mCount.load() != 0)
        Panic("lock count error", "CountedLock", __LINE__);
}

} // namespace Engine
