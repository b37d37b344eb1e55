/*
 * Ties a reader's position and total to the life of its source. The constructor takes the total
 * but does not register the reader as a listener, while Shutdown does take it off the list. One
 * lock guards the source pointer, position and total; subclasses call in here while holding it, so
 * the same thread must be able to take it again.
 */
#include "sound/SoundDataSourceReader.h"

#include <mutex>

#include "sound/SoundDataSource.h"

namespace Engine
{

CSoundDataSourceReader::CSoundDataSourceReader(CSoundDataSource* iSource)
    : mSource(iSource), mTotal(iSource ? iSource->GetDecodedSize() : 0)
{
}

CSoundDataSourceReader::~CSoundDataSourceReader()
{
    Shutdown();
}

void CSoundDataSourceReader::Shutdown()
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    // The base destructor calls this again after the subclass destructor, and that second call
    // ends here.
    if (mClosed)
        return;
    if (mSource)
        mSource->RemoveListener(this);
    mSource = nullptr;
    Close();
    mClosed = true;
}

void CSoundDataSourceReader::OnSourceChanged(CSoundDataSource*)
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    mPosition = 0;
    mTotal = 0;
}

void CSoundDataSourceReader::OnSourceDestroyed(CSoundDataSource*)
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    mPosition = 0;
    mTotal = 0;
    mSource = nullptr;
}

uint32_t CSoundDataSourceReader::SeekTarget(uint32_t iOffset, int iOrigin) const
{
    // Signed 64 bits keep both directions from wrapping. With a total of 1000 and position 600,
    // 500 from the current position gives 1100, held at 1000, and 1200 back from the end gives
    // -200, held at 0.
    int64_t target = iOffset;
    if (iOrigin == OriginCurrent)
        target = int64_t(mPosition) + iOffset;
    else if (iOrigin == OriginEnd)
        target = int64_t(mTotal) - iOffset;
    if (target < 0)
        target = 0;
    return target > int64_t(mTotal) ? mTotal : uint32_t(target);
}

CSoundDataSource* CSoundDataSourceReader::GetSource() const
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    return mSource;
}

uint32_t CSoundDataSourceReader::GetTotal() const
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    return mTotal;
}

uint32_t CSoundDataSourceReader::GetPosition() const
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    return mPosition;
}

} // namespace Engine
