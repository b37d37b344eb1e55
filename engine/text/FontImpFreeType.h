#pragma once
// What the two kinds over a FreeType face share: glyphs placed from the baseline by their bearings, the
// pen moved by their advances and, when the font asks for it, by the face's kerning of each pair.

#include <memory>

#include "text/CharImp.h"
#include "text/FontImp.h"

namespace Engine
{

class CFontImpFreeType : public CFontImp
{
public:
    ~CFontImpFreeType() override;

    void Clear() override;
    const CFreeTypeFace* GetFace() const override { return mFace.get(); }
    bool IsKerning() const { return mKerning; }
    const int32_t (&GetPadding() const)[4] { return mPadding; }

protected:
    explicit CFontImpFreeType(int32_t iKind);

    // The kerning flag and the ascent.
    bool ReadLineLayout(CByteReader& iReader);
    int32_t GetAscent() const override { return mAscent; }
    // The advance, plus the pair's kerning: a pair the face pulls together comes out narrower.
    int32_t Step(const CCharImp* iPrevious, const CCharImp& iGlyph) const override;
    int32_t LineExtra(const CCharImp& iFirst) const override;
    int32_t OffsetX(const CCharImp& iGlyph) const override { return iGlyph.bearingX; }
    int32_t OffsetY(const CCharImp& iGlyph) const override { return -iGlyph.bearingY; }

    int32_t mPadding[4] = {1, 1, 1, 1};
    bool mKerning = false;
    int32_t mAscent = 0;
    std::unique_ptr<CFreeTypeFace> mFace;
};

} // namespace Engine
