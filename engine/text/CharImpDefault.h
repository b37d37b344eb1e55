#pragma once
// A glyph of a pre-rendered bitmap font: a cell drawn 1:1 at the pen, which then moves by the cell's
// width less the font's overlap.

#include "text/CharImp.h"

namespace Engine
{

class CCharImpDefault : public CCharImp
{
public:
    static constexpr uint32_t kRecordSize = 16;

    // x, y, width, height.
    bool Read(CByteReader& iReader) override;
};

} // namespace Engine
