/*
 * Resets and reads a glyph that may have no cell yet; its record is twelve integers in fixed
 * order.
 */
#include "text/CharImpFreeTypeDynamic.h"

#include "resources/ByteReader.h"

namespace Engine
{

void CCharImpFreeTypeDynamic::Reset()
{
    CCharImp::Reset();
    // Must follow the base reset, which sets the page to 0.
    page = -1;
    box[0] = box[1] = box[2] = box[3] = 0;
}

bool CCharImpFreeTypeDynamic::Read(CByteReader& iReader)
{
    return iReader.ReadI32(x) && iReader.ReadI32(y) && iReader.ReadI32(width) && iReader.ReadI32(height) &&
           iReader.ReadI32(page) && iReader.ReadI32(bearingX) && iReader.ReadI32(bearingY) &&
           iReader.ReadI32(box[0]) && iReader.ReadI32(box[1]) && iReader.ReadI32(box[2]) &&
           iReader.ReadI32(box[3]) && iReader.ReadI32(advance);
}

} // namespace Engine
