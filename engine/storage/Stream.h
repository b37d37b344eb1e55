#pragma once
// A byte container with a read/write position. Multi-byte values are little-endian.

#include <cstdint>

namespace Engine
{

class CStream
{
public:
    virtual ~CStream() = default;

    // Origin 0 from the start, 1 from the position, 2 from the end.
    virtual void Seek(int32_t iOffset, int iOrigin) = 0;
    // Copies exactly iCount bytes or fails without moving.
    virtual bool Read(void* oDestination, uint32_t iCount) = 0;
    virtual bool Write(const void* iSource, uint32_t iCount) = 0;

    bool IsOk() const { return mOk; }
    uint32_t GetSize() const { return mSize; }
    uint32_t GetPosition() const { return mPosition; }
    // Bytes between the position and the end: what a length read from the stream is checked against.
    uint32_t Remaining() const { return mPosition < mSize ? mSize - mPosition : 0; }

    // Plain values in their in-memory little-endian form.
    template <class T> bool ReadValue(T& oValue) { return Read(&oValue, sizeof(T)); }
    template <class T> bool WriteValue(const T& iValue) { return Write(&iValue, sizeof(T)); }

protected:
    bool mOk = false;
    uint32_t mSize = 0;
    uint32_t mPosition = 0;
};

} // namespace Engine
