#include "text/FontImpFreeTypeStatic.h"

#include "render/RenderTexture.h"
#include "resources/Bitmap.h"
#include "resources/DeviceTexture.h"
#include "text/CharImpFreeTypeStatic.h"
#include "text/FreeTypeFace.h"

namespace Engine
{

CFontImpFreeTypeStatic::CFontImpFreeTypeStatic() : CFontImpFreeType(KindFreeTypeStatic) {}

CFontImpFreeTypeStatic::~CFontImpFreeTypeStatic() = default;

CRenderTexture* CFontImpFreeTypeStatic::GetPageTexture(int32_t iPage) const
{
    return iPage == 0 ? mTexture.get() : nullptr;
}

uint64_t CFontImpFreeTypeStatic::GetMemorySize() const
{
    uint64_t size = CFontImp::GetMemorySize();
    if (mTexture)
        size += uint64_t(mTexture->GetWidth()) * uint64_t(mTexture->GetHeight()) * 4u;
    else if (mPicture)
        size += uint64_t(mPicture->GetWidth()) * uint64_t(mPicture->GetHeight()) * 4u;
    return size;
}

bool CFontImpFreeTypeStatic::CreateDeviceResources()
{
    if (!mPicture)
        return true;
    mTexture = CreateDeviceTexture(*mPicture);
    if (!mTexture)
        return false;
    mPicture.reset();
    return true;
}

void CFontImpFreeTypeStatic::Clear()
{
    CFontImpFreeType::Clear();
    mPicture.reset();
    mTexture.reset();
}

bool CFontImpFreeTypeStatic::ReadBody(CByteReader& iReader, int32_t iMaxSide)
{
    if (!ReadGlyphRecords<CCharImpFreeTypeStatic>(iReader) || !ReadPadding(iReader, mPadding) ||
        !ReadLineLayout(iReader) || !ReadPicture(iReader, iMaxSide, mPicture) || !ReadFace(iReader, mFace))
        return false;
    // Kerning goes by the face's glyph indices.
    if (mFace)
        for (uint32_t code = 0; code < kTableSize; ++code)
            if (CCharImp* glyph = mChars[code].glyph)
                glyph->faceGlyph = mFace->GetGlyphIndex(char32_t(code));
    return true;
}

} // namespace Engine
