/*
 * Opens a picture in two steps over bytes it does not own. Open binds the stream, reads the
 * declared size and checks it against the limit; Decode then produces the pixels from the same
 * stream, using the loader and limit that Open stored.
 */
#include "resources/EmbeddedPicture.h"

#include "core/Format.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"

namespace Engine
{

CEmbeddedPicture::CEmbeddedPicture() = default;

CEmbeddedPicture::~CEmbeddedPicture() = default;

bool CEmbeddedPicture::Open(const uint8_t* iData, uint32_t iLength, int32_t iMaxSide, std::string& oError)
{
    mLoader = CPictureLoader::Instance();
    if (!mLoader)
    {
        oError = "no picture loader";
        return false;
    }
    // Only read through: the binding never writes.
    if (!mStream.Bind(const_cast<uint8_t*>(iData), iLength))
    {
        oError = "the picture cannot be read";
        return false;
    }
    if (!mLoader->ReadPictureSize(mStream, mWidth, mHeight) || mWidth <= 0 || mHeight <= 0)
    {
        oError = "the picture does not decode";
        return false;
    }
    if (mWidth > iMaxSide || mHeight > iMaxSide)
    {
        oError = Format("the %i x %i picture exceeds the largest texture side %i", mWidth, mHeight, iMaxSide);
        return false;
    }
    mMaxSide = iMaxSide;
    return true;
}

std::unique_ptr<CBitmap> CEmbeddedPicture::Decode(std::string& oError)
{
    // Without a loader, as before any Open, this ends in the ordinary decode error.
    std::unique_ptr<CBitmap> pixels = mLoader ? mLoader->LoadPicture(mStream, mMaxSide) : nullptr;
    if (!pixels)
    {
        oError = "the picture does not decode";
        return nullptr;
    }
    // Callers may already have relied on the declared size, so pixels of another size are refused,
    // even smaller ones.
    if (pixels->GetWidth() != mWidth || pixels->GetHeight() != mHeight)
    {
        oError = "the picture's size differs from its header";
        return nullptr;
    }
    return pixels;
}

} // namespace Engine
