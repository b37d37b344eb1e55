/*
 * Implements the font whose glyphs are ready-made cells of a single picture, so page 0 is its one
 * page. ReadBody fills the glyph table, the overlap and the picture, CreateDeviceResources later
 * turns the picture into the texture, and Step and LineExtra measure from cell widths and overlap.
 */
#include "text/FontImpDefault.h"

#include "core/Format.h"
#include "resources/ByteReader.h"
#include "text/CharImpDefault.h"

namespace Engine
{

CFontImpDefault::CFontImpDefault() : CFontImp(KindDefault) {}

CFontImpDefault::~CFontImpDefault() = default;

CRenderTexture* CFontImpDefault::GetPageTexture(int32_t iPage) const
{
    return iPage == 0 ? mPage.GetTexture() : nullptr;
}

uint64_t CFontImpDefault::GetMemorySize() const
{
    return CFontImp::GetMemorySize() + mPage.GetMemorySize();
}

bool CFontImpDefault::CreateDeviceResources()
{
    return mPage.CreateTexture();
}

void CFontImpDefault::Clear()
{
    CFontImp::Clear();
    for (int32_t& padding : mPadding)
        padding = 0;
    mOverlap = 0;
    mPage.Clear();
}

bool CFontImpDefault::ReadBody(CByteReader& iReader, int32_t iMaxSide)
{
    if (!ReadGlyphRecords<CCharImpDefault>(iReader) || !ReadPadding(iReader, mPadding))
        return false;
    if (!iReader.ReadI32(mOverlap))
        return Fail("the file ends before the overlap");
    if (mOverlap < -kMaxLineHeight || mOverlap > kMaxLineHeight)
        return Fail(Format("the overlap %i is out of range", mOverlap));
    return ReadPicture(iReader, iMaxSide, mPage);
}

int32_t CFontImpDefault::Step(const CCharImp*, const CCharImp& iGlyph) const
{
    // Cells 12 and 10 wide with an overlap of 2 step 10 and 8; LineExtra adds the 2 once, which
    // makes 20, the right edge of the second cell.
    return iGlyph.width - mOverlap;
}

int32_t CFontImpDefault::LineExtra(const CCharImp&) const
{
    return mOverlap;
}

} // namespace Engine
