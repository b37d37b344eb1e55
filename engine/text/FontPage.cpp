/*
 * Carries a glyph page from decoded picture to device texture, dropping the picture once the
 * texture exists.
 */
#include "text/FontPage.h"

#include "render/RenderTexture.h"
#include "resources/Bitmap.h"
#include "resources/DeviceTexture.h"

namespace Engine
{

CFontPage::CFontPage() = default;

CFontPage::~CFontPage() = default;

void CFontPage::SetPicture(std::unique_ptr<CBitmap> iPicture)
{
    mPicture = std::move(iPicture);
}

uint64_t CFontPage::GetMemorySize() const
{
    // Four bytes a pixel: a 256 x 128 page counts 131072.
    if (mTexture)
        return uint64_t(mTexture->GetWidth()) * uint64_t(mTexture->GetHeight()) * 4u;
    if (mPicture)
        return uint64_t(mPicture->GetWidth()) * uint64_t(mPicture->GetHeight()) * 4u;
    return 0;
}

bool CFontPage::CreateTexture()
{
    if (!mPicture)
        return true;
    mTexture = CreateDeviceTexture(*mPicture);
    if (!mTexture)
        return false;
    // With the picture gone, a second CreateTexture returns true at once and leaves the texture as
    // it is.
    mPicture.reset();
    return true;
}

void CFontPage::Clear()
{
    mPicture.reset();
    mTexture.reset();
}

} // namespace Engine
