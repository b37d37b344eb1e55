/*
 * Holds what both face-based kinds need for layout: the ascent, the kerning flag and the face
 * itself. ReadLineLayout takes the first two from the file, the derived kinds read the face, and
 * Step combines them for each glyph.
 */
#include "text/FontImpFreeType.h"

#include "core/Format.h"
#include "resources/ByteReader.h"
#include "text/CharImp.h"
#include "text/FreeTypeFace.h"

namespace Engine
{

CFontImpFreeType::CFontImpFreeType(int32_t iKind) : CFontImp(iKind) {}

CFontImpFreeType::~CFontImpFreeType() = default;

void CFontImpFreeType::Clear()
{
    CFontImp::Clear();
    for (int32_t& padding : mPadding)
        padding = 1;
    mKerning = false;
    mAscent = 0;
    mFace.reset();
}

bool CFontImpFreeType::ReadLineLayout(CByteReader& iReader)
{
    uint8_t kerning;
    if (!iReader.ReadU8(kerning) || !iReader.ReadI32(mAscent))
        return Fail("the file ends inside the kerning flag and ascent");
    if (mAscent < -kMaxLineHeight || mAscent > kMaxLineHeight)
        return Fail(Format("the ascent %i is out of range", mAscent));
    mKerning = kerning != 0;
    return true;
}

int32_t CFontImpFreeType::Step(const CCharImp* iPrevious, const CCharImp& iGlyph) const
{
    int32_t step = iGlyph.advance;
    // A line's first glyph has no predecessor to kern against, and a font may come without a face.
    // An advance of 10 with a kerning of -1 steps 9.
    if (iPrevious && mKerning && mFace)
        step += mFace->GetKerning(iPrevious->faceGlyph, iGlyph.faceGlyph);
    return step;
}

int32_t CFontImpFreeType::LineExtra(const CCharImp& iFirst) const
{
    return iFirst.bearingX + 4;
}

} // namespace Engine
