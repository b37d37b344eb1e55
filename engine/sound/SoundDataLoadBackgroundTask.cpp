/*
 * Decode opens the stream into a new source and leaves either that source or an error text behind;
 * the source waits in mResult until TakeSource or DropResult empties it.
 */
#include "sound/SoundDataLoadBackgroundTask.h"

#include "sound/SoundDataSource.h"

namespace Engine
{

CSoundDataLoadBackgroundTask::CSoundDataLoadBackgroundTask(std::u16string iPath)
    : CResourceLoadTask(std::move(iPath))
{
}

CSoundDataLoadBackgroundTask::CSoundDataLoadBackgroundTask(std::u16string iPath, CSource* iSource)
    : CResourceLoadTask(std::move(iPath), iSource)
{
}

CSoundDataLoadBackgroundTask::~CSoundDataLoadBackgroundTask() = default;

bool CSoundDataLoadBackgroundTask::Decode(CMemoryStream& iStream)
{
    auto source = std::make_unique<CSoundDataSource>();
    if (!source->Open(iStream))
    {
        mError = source->GetError();
        return false;
    }
    // An error text left from an earlier attempt would make CSoundData::ApplyLoadTask refuse this
    // good result.
    mError.clear();
    mResult = std::move(source);
    return true;
}

void CSoundDataLoadBackgroundTask::DropResult()
{
    mResult.reset();
}

std::unique_ptr<CSoundDataSource> CSoundDataLoadBackgroundTask::TakeSource()
{
    // The move leaves mResult null, so a second call returns null.
    return std::move(mResult);
}

} // namespace Engine
