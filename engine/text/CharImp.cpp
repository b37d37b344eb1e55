/*
 * Returns a glyph to the values its fields are declared with.
 */
#include "text/CharImp.h"

namespace Engine
{

void CCharImp::Reset()
{
    x = y = width = height = 0;
    page = 0;
    bearingX = bearingY = advance = 0;
    faceGlyph = 0;
}

} // namespace Engine
