/*
 * Reads a cell as four integers, stopping at the first failed read.
 */
#include "text/CharImpDefault.h"

#include "resources/ByteReader.h"

namespace Engine
{

bool CCharImpDefault::Read(CByteReader& iReader)
{
    return iReader.ReadI32(x) && iReader.ReadI32(y) && iReader.ReadI32(width) && iReader.ReadI32(height);
}

} // namespace Engine
