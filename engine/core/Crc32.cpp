#include "core/Crc32.h"

#include <zlib.h>

namespace Engine
{

uint32_t Crc32(const void* iData, size_t iSize)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    const Bytef* bytes = static_cast<const Bytef*>(iData);
    // zlib takes 32-bit lengths; feed larger blocks in pieces.
    while (iSize > 0)
    {
        uInt chunk = iSize > 0x40000000u ? 0x40000000u : static_cast<uInt>(iSize);
        crc = crc32(crc, bytes, chunk);
        bytes += chunk;
        iSize -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

} // namespace Engine
