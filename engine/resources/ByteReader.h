#pragma once
// Walks bytes read from outside: every read and skip is checked against what is left, and a failed one
// moves nothing. Multi-byte values are little-endian.

#include <cstddef>
#include <cstdint>

namespace Engine
{

class CByteReader
{
public:
    CByteReader(const uint8_t* iData, size_t iSize) : mData(iData), mSize(iSize) {}

    size_t GetSize() const { return mSize; }
    size_t GetPosition() const { return mPosition; }
    size_t Remaining() const { return mSize - mPosition; }
    const uint8_t* Here() const { return mData + mPosition; }

    bool Skip(size_t iCount);
    // Moves to an offset from the start; false (and no move) beyond the end.
    bool SeekTo(size_t iOffset);
    bool ReadU8(uint8_t& oValue);
    bool ReadU16(uint16_t& oValue);
    bool ReadU32(uint32_t& oValue);
    bool ReadI32(int32_t& oValue);

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
};

} // namespace Engine
