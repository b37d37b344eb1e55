#pragma once
// A glyph of a pre-rendered font that carries its face: the cell, its offset from the pen and the
// baseline, and the advance.

#include "text/CharImp.h"

namespace Engine
{

class CCharImpFreeTypeStatic : public CCharImp
{
public:
    static constexpr uint32_t kRecordSize = 44;

    void Reset() override;
    // x, y, width, height, bearing x, bearing y, the four box values, advance.
    bool Read(CByteReader& iReader) override;

    // The cell's box around the baseline as the writer saw it; kept, not used by layout.
    int32_t box[4] = {0, 0, 0, 0};
};

} // namespace Engine
