#pragma once
// A pre-rendered bitmap font: every glyph a cell of one picture, drawn 1:1 from the line's top; the pen
// moves by the cell's width less the font's overlap.

#include "text/FontImp.h"
#include "text/FontPage.h"

namespace Engine
{

class CFontImpDefault : public CFontImp
{
public:
    CFontImpDefault();
    ~CFontImpDefault() override;

    CRenderTexture* GetPageTexture(int32_t iPage) const override;
    uint64_t GetMemorySize() const override;
    bool CreateDeviceResources() override;
    void Clear() override;

    int32_t GetOverlap() const { return mOverlap; }

protected:
    bool ReadBody(CByteReader& iReader, int32_t iMaxSide) override;
    int32_t Step(const CCharImp* iPrevious, const CCharImp& iGlyph) const override;
    int32_t LineExtra(const CCharImp& iFirst) const override;
    int32_t OffsetX(const CCharImp&) const override { return 0; }
    int32_t OffsetY(const CCharImp&) const override { return 0; }

private:
    // Read and kept; layout does not use it.
    int32_t mPadding[4] = {0, 0, 0, 0};
    int32_t mOverlap = 0;
    CFontPage mPage;
};

} // namespace Engine
