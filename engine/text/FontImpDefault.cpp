#include "text/FontImpDefault.h"

#include "core/Format.h"
#include "render/RenderTexture.h"
#include "resources/Bitmap.h"
#include "resources/ByteReader.h"
#include "resources/DeviceTexture.h"
#include "text/CharImpDefault.h"

namespace Engine
{

CFontImpDefault::CFontImpDefault() : CFontImp(KindDefault) {}

CFontImpDefault::~CFontImpDefault() = default;

CRenderTexture* CFontImpDefault::GetPageTexture(int32_t iPage) const
{
    return iPage == 0 ? mTexture.get() : nullptr;
}

uint64_t CFontImpDefault::GetMemorySize() const
{
    uint64_t size = CFontImp::GetMemorySize();
    if (mTexture)
        size += uint64_t(mTexture->GetWidth()) * uint64_t(mTexture->GetHeight()) * 4u;
    else if (mPicture)
        size += uint64_t(mPicture->GetWidth()) * uint64_t(mPicture->GetHeight()) * 4u;
    return size;
}

bool CFontImpDefault::CreateDeviceResources()
{
    if (!mPicture)
        return true;
    mTexture = CreateDeviceTexture(*mPicture);
    if (!mTexture)
        return false;
    mPicture.reset();
    return true;
}

void CFontImpDefault::Clear()
{
    CFontImp::Clear();
    for (int32_t& padding : mPadding)
        padding = 0;
    mOverlap = 0;
    mPicture.reset();
    mTexture.reset();
}

bool CFontImpDefault::ReadBody(CByteReader& iReader, int32_t iMaxSide)
{
    if (!ReadGlyphRecords<CCharImpDefault>(iReader) || !ReadPadding(iReader, mPadding))
        return false;
    if (!iReader.ReadI32(mOverlap))
        return Fail("the file ends before the overlap");
    if (mOverlap < -kMaxLineHeight || mOverlap > kMaxLineHeight)
        return Fail(Format("the overlap %i is out of range", mOverlap));
    return ReadPicture(iReader, iMaxSide, mPicture);
}

int32_t CFontImpDefault::Step(const CCharImp*, const CCharImp& iGlyph) const
{
    return iGlyph.width - mOverlap;
}

int32_t CFontImpDefault::LineExtra(const CCharImp&) const
{
    return mOverlap;
}

} // namespace Engine
