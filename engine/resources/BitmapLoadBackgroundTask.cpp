/*
 * Turns a loaded stream into a picture and, if wanted, its hit mask, both kept in the task until
 * taken or dropped.
 */
#include "resources/BitmapLoadBackgroundTask.h"

#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"

namespace Engine
{

CBitmapLoadBackgroundTask::CBitmapLoadBackgroundTask(std::u16string iPath, bool iHasAlpha, int32_t iMaxSide)
    : CResourceLoadTask(std::move(iPath)), mHasAlpha(iHasAlpha), mMaxSide(iMaxSide)
{
}

CBitmapLoadBackgroundTask::~CBitmapLoadBackgroundTask() = default;

bool CBitmapLoadBackgroundTask::Decode(CMemoryStream& iStream)
{
    mRefusedWidth = mRefusedHeight = 0;
    const CPictureLoader* loader = CPictureLoader::Instance();
    int32_t width, height;
    if (!loader || mMaxSide <= 0 || !loader->ReadPictureSize(iStream, width, height))
        return false;
    // The declared size is checked before decoding, so an oversized picture costs no pixel memory
    // and its size can still be reported.
    if (width > mMaxSide || height > mMaxSide)
    {
        mRefusedWidth = width;
        mRefusedHeight = height;
        return false;
    }
    mPicture = loader->LoadPicture(iStream, mMaxSide);
    if (!mPicture)
        return false;
    if (mHasAlpha)
        mMask = mPicture->GetAlphaMask();
    return true;
}

// Leaves the refused size in place; the next Decode resets it.
void CBitmapLoadBackgroundTask::DropResult()
{
    mPicture.reset();
    mMask.clear();
}

} // namespace Engine
