#pragma once
// A glyph a dynamic font rendered at run time into one of its pages; a glyph without ink (a space) has
// an advance but no cell.

#include "text/CharImp.h"

namespace Engine
{

class CCharImpFreeTypeDynamic : public CCharImp
{
public:
    CCharImpFreeTypeDynamic() { page = -1; }

    void Reset() override;
    // x, y, width, height, page, bearing x, bearing y, the two box corners, advance.
    bool Read(CByteReader& iReader) override;

    // The cell's corners around the baseline: (bearing x, top − height) and (width + bearing x, top).
    int32_t box[4] = {0, 0, 0, 0};
};

} // namespace Engine
