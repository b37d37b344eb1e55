#pragma once
// A pre-rendered font that carries its FreeType face: glyph cells in one picture, placed by their
// bearings, with the face's kerning between pairs.

#include "text/FontImpFreeType.h"
#include "text/FontPage.h"

namespace Engine
{

class CFontImpFreeTypeStatic : public CFontImpFreeType
{
public:
    CFontImpFreeTypeStatic();
    ~CFontImpFreeTypeStatic() override;

    CRenderTexture* GetPageTexture(int32_t iPage) const override;
    uint64_t GetMemorySize() const override;
    bool CreateDeviceResources() override;
    void Clear() override;

protected:
    bool ReadBody(CByteReader& iReader, int32_t iMaxSide) override;

private:
    CFontPage mPage;
};

} // namespace Engine
