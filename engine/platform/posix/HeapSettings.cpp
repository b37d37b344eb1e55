/*
 * Applies both heap thresholds through a static initializer; if the first is refused, the second
 * is not tried.
 */
#include "platform/posix/HeapSettings.h"

#include <malloc.h>

namespace Engine
{

bool CHeapSettings::KeepFrameMemory()
{
    static const bool kept = mallopt(M_MMAP_THRESHOLD, int(kMappedFromBytes)) == 1 &&
                             mallopt(M_TRIM_THRESHOLD, int(kKeptBytes)) == 1;
    return kept;
}

} // namespace Engine
