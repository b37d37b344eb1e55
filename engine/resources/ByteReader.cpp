/*
 * Bounds-checked reading over borrowed bytes. The position never passes the size, which keeps the
 * unsigned subtraction in Remaining() from wrapping, and the checks here rely on that. A failed
 * read also leaves its output argument as it was, so callers must test the result or initialise
 * the variable.
 */
#include "resources/ByteReader.h"

#include <cstring>

namespace Engine
{

bool CByteReader::Skip(size_t iCount)
{
    // Compared with the remainder, since adding a huge count to the position could wrap.
    if (iCount > Remaining())
        return false;
    mPosition += iCount;
    return true;
}

bool CByteReader::SeekTo(size_t iOffset)
{
    if (iOffset > mSize)
        return false;
    mPosition = iOffset;
    return true;
}

bool CByteReader::ReadU8(uint8_t& oValue)
{
    if (Remaining() < 1)
        return false;
    oValue = mData[mPosition++];
    return true;
}

bool CByteReader::ReadU16(uint16_t& oValue)
{
    if (Remaining() < 2)
        return false;
    const uint8_t* bytes = Here();
    oValue = uint16_t(bytes[0] | bytes[1] << 8);
    mPosition += 2;
    return true;
}

bool CByteReader::ReadU32(uint32_t& oValue)
{
    if (Remaining() < 4)
        return false;
    const uint8_t* bytes = Here();
    oValue =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    mPosition += 4;
    return true;
}

bool CByteReader::ReadI32(int32_t& oValue)
{
    uint32_t value;
    if (!ReadU32(value))
        return false;
    std::memcpy(&oValue, &value, sizeof(oValue));
    return true;
}

} // namespace Engine
