/*
 * Points the inherited stream fields at a caller's buffer, so the base Read and Seek work on it
 * directly, and replaces the growing Write with one that fails when the buffer is full.
 */
#include "storage/BindableMemoryStream.h"

#include <cstring>

namespace Engine
{

CBindableMemoryStream::CBindableMemoryStream() : CMemoryStream(0)
{
    mOk = false;
    mOwnsData = false;
}

CBindableMemoryStream::~CBindableMemoryStream()
{
    mData = nullptr;
}

bool CBindableMemoryStream::Bind(void* iBuffer, uint32_t iLength)
{
    mOwnsData = false;
    mData = static_cast<uint8_t*>(iBuffer);
    // The whole buffer counts as content from the start: after binding 16 bytes all 16 can be
    // read, and a 17-byte write is refused with nothing copied.
    mSize = mCapacity = iLength;
    mPosition = 0;
    mOk = iBuffer != nullptr && iLength != 0;
    return mOk;
}

bool CBindableMemoryStream::Write(const void* iSource, uint32_t iCount)
{
    if (!mOk || Remaining() < iCount)
        return false;
    if (iCount > 0)
        std::memcpy(mData + mPosition, iSource, iCount);
    mPosition += iCount;
    return true;
}

bool CBindableMemoryStream::Assign(const void* iSource, uint32_t iCount)
{
    return Bind(const_cast<void*>(iSource), iCount);
}

} // namespace Engine
