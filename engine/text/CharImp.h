#pragma once
// A glyph of a font: its cell in a texture page and how it sits on the line. The three font kinds read
// and keep different fields; layout reads the common ones here.

#include <cstdint>

namespace Engine
{

class CByteReader;

class CCharImp
{
public:
    virtual ~CCharImp() = default;
    virtual void Reset();
    // False when the record is cut short.
    virtual bool Read(CByteReader& iReader) = 0;

    // The cell in its page texture.
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // -1 while a dynamic glyph has no cell.
    int32_t page = 0;
    // Offset of the cell from the pen (x) and from the baseline up (y).
    int32_t bearingX = 0;
    int32_t bearingY = 0;
    int32_t advance = 0;
    // The face's glyph index, for kerning; 0 when the font has no face.
    uint32_t faceGlyph = 0;
};

} // namespace Engine
