#pragma once
// The standard reflected CRC-32 (zlib's): the key of every lookup by name.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace Engine
{

uint32_t Crc32(const void* iData, size_t iSize);
inline uint32_t Crc32(std::string_view iText)
{
    return Crc32(iText.data(), iText.size());
}

} // namespace Engine
