/*
 * Combines a ready-made glyph picture with a face that serves only for kerning. ReadBody loads
 * both, the picture becomes the texture of page 0 on the main thread, and the base class does the
 * layout.
 */
#include "text/FontImpFreeTypeStatic.h"

#include "text/CharImpFreeTypeStatic.h"
#include "text/FreeTypeFace.h"

namespace Engine
{

CFontImpFreeTypeStatic::CFontImpFreeTypeStatic() : CFontImpFreeType(KindFreeTypeStatic) {}

CFontImpFreeTypeStatic::~CFontImpFreeTypeStatic() = default;

CRenderTexture* CFontImpFreeTypeStatic::GetPageTexture(int32_t iPage) const
{
    return iPage == 0 ? mPage.GetTexture() : nullptr;
}

uint64_t CFontImpFreeTypeStatic::GetMemorySize() const
{
    return CFontImp::GetMemorySize() + mPage.GetMemorySize();
}

bool CFontImpFreeTypeStatic::CreateDeviceResources()
{
    return mPage.CreateTexture();
}

void CFontImpFreeTypeStatic::Clear()
{
    CFontImpFreeType::Clear();
    mPage.Clear();
}

bool CFontImpFreeTypeStatic::ReadBody(CByteReader& iReader, int32_t iMaxSide)
{
    if (!ReadGlyphRecords<CCharImpFreeTypeStatic>(iReader) || !ReadPadding(iReader, mPadding) ||
        !ReadLineLayout(iReader) || !ReadPicture(iReader, iMaxSide, mPage) || !ReadFace(iReader, mFace))
        return false;
    // Kerning goes by the face's glyph indices.
    if (mFace)
        for (uint32_t code = 0; code < kTableSize; ++code)
            if (CCharImp* glyph = mChars[code].glyph)
                glyph->faceGlyph = mFace->GetGlyphIndex(char32_t(code));
    return true;
}

} // namespace Engine
