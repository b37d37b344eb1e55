// Constants of the persisted byte format (described in FORMAT.md), shared by the writer and the reader.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Persist
{

// "QLST": marks a persisted Lua value so that foreign files are turned away at once.
inline constexpr unsigned char kMagic[4] = {'Q', 'L', 'S', 'T'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 16;

// One byte before every value.
enum ETag : uint8_t
{
    kTagNil = 0,
    kTagFalse = 1,
    kTagTrue = 2,
    kTagNumber = 3,
    kTagString = 4,
    kTagTable = 5,
    kTagFunction = 6,
    kTagReference = 7,
    kTagPermanent = 8,
};

// Every LuaJIT bytecode dump starts with ESC 'L' 'J'; nothing else is ever handed to the loader.
inline constexpr char kBytecodeSignature[3] = {'\x1b', 'L', 'J'};

// Nesting deeper than this is refused on both sides; it keeps the C stack and the Lua stack of the
// protected call well inside their limits.
inline constexpr int kMaxDepth = 1000;

// A varint never takes more than five bytes (it holds 32 bits).
inline constexpr int kMaxVarintBytes = 5;

inline void StoreU16(unsigned char* oTarget, uint16_t iValue)
{
    oTarget[0] = static_cast<unsigned char>(iValue);
    oTarget[1] = static_cast<unsigned char>(iValue >> 8);
}

inline void StoreU32(unsigned char* oTarget, uint32_t iValue)
{
    for (int i = 0; i < 4; ++i)
        oTarget[i] = static_cast<unsigned char>(iValue >> (8 * i));
}

inline uint16_t LoadU16(const unsigned char* iSource)
{
    return static_cast<uint16_t>(iSource[0] | (iSource[1] << 8));
}

inline uint32_t LoadU32(const unsigned char* iSource)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(iSource[i]) << (8 * i);
    return value;
}

// CRC-32 (reflected, polynomial 0xEDB88320) over the body.
uint32_t Checksum(const unsigned char* iData, size_t iSize);

} // namespace Persist
