/*
 * Serves PCM by copying it from the source, so the position in the sound is also the offset given
 * to ReadAt.
 */
#include "sound/SoundDataSourceReaderWav.h"

#include <mutex>

#include "sound/SoundDataSource.h"

namespace Engine
{

CSoundDataSourceReaderWav::CSoundDataSourceReaderWav(CSoundDataSource* iSource)
    : CSoundDataSourceReader(iSource)
{
}

CSoundDataSourceReaderWav::~CSoundDataSourceReaderWav()
{
    Shutdown();
}

void CSoundDataSourceReaderWav::Seek(uint32_t iOffset, int iOrigin)
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    if (!mSource)
        return;
    // Any byte offset is taken as it is; unlike the Ogg reader, nothing is rounded down to a frame
    // here.
    mPosition = SeekTarget(iOffset, iOrigin);
}

uint32_t CSoundDataSourceReaderWav::Read(void* oDestination, uint32_t iCount)
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    if (!mSource)
        return 0;
    uint32_t count = mSource->ReadAt(iCount, oDestination, mPosition);
    if (count > 0)
    {
        // Added in 64 bits so the sum cannot wrap before it is held at the total.
        uint64_t position = uint64_t(mPosition) + count;
        mPosition = position < mTotal ? uint32_t(position) : mTotal;
    }
    return count;
}

} // namespace Engine
