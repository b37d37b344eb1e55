/*
 * Decodes an atlas file into a picture and a rectangle table, which wait in the task until the
 * atlas takes them. Both are moved out, so a second TakePicture returns null.
 */
#include "resources/AtlasLoadBackgroundTask.h"

#include "resources/AtlasReader.h"
#include "resources/Bitmap.h"

namespace Engine
{

CAtlasLoadBackgroundTask::CAtlasLoadBackgroundTask(std::u16string iPath, int32_t iMaxSide)
    : CCheckedLoadTask(std::move(iPath), iMaxSide)
{
}

// Defined here because deleting mPicture needs the complete CBitmap, which the header only
// declares.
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
