#include "resources/AtlasLoadBackgroundTask.h"

#include "resources/AtlasReader.h"
#include "resources/Bitmap.h"

namespace Engine
{

CAtlasLoadBackgroundTask::CAtlasLoadBackgroundTask(std::u16string iPath, int32_t iMaxSide)
    : CResourceLoadTask(std::move(iPath)), mMaxSide(iMaxSide)
{
}

CAtlasLoadBackgroundTask::~CAtlasLoadBackgroundTask() = default;

bool CAtlasLoadBackgroundTask::Decode(CMemoryStream& iStream)
{
    CAtlasReader reader;
    if (!reader.Read(iStream, mMaxSide))
    {
        mError = reader.GetError();
        return false;
    }
    mError.clear();
    mPicture = reader.TakePicture();
    mEntries = reader.TakeEntries();
    return true;
}

void CAtlasLoadBackgroundTask::DropResult()
{
    // The error stays: it is the result of a failed read.
    mPicture.reset();
    mEntries.clear();
}

std::unique_ptr<CBitmap> CAtlasLoadBackgroundTask::TakePicture()
{
    return std::move(mPicture);
}

std::vector<CAtlasEntry> CAtlasLoadBackgroundTask::TakeEntries()
{
    return std::move(mEntries);
}

} // namespace Engine
