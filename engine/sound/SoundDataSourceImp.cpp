/*
 * Shared groundwork for the file kinds: a failed open zeroes the format fields and keeps only the
 * reason, so no half-read format survives.
 */
#include "sound/SoundDataSourceImp.h"

#include "storage/MemoryStream.h"

namespace Engine
{

CSoundDataSourceImp::~CSoundDataSourceImp() = default;

void CSoundDataSourceImp::Reset()
{
    mDecodedSize = 0;
    mChannels = 0;
    mBitsPerSample = 0;
    mSampleRate = 0;
}

std::unique_ptr<CMemoryStream> CSoundDataSourceImp::Fail(std::string iReason)
{
    Reset();
    mError = std::move(iReason);
    return nullptr;
}

} // namespace Engine
