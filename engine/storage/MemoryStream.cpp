/*
 * Holds bytes in one block and keeps mPosition <= mSize <= mCapacity. Write and Assign get their
 * room from SetCapacity, the one place that allocates, which moves the content to a new block
 * whenever the capacity changes. Pointers from GetData are therefore good only until the next such
 * change. A failed allocation drops the content and leaves the stream not ok, which Read, Write
 * and Seek test first.
 */
#include "storage/MemoryStream.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/Panic.h"

namespace Engine
{

CMemoryStream::CMemoryStream(uint32_t iGrowStep) : mGrowStep(iGrowStep)
{
    mOk = true;
}

CMemoryStream::CMemoryStream(uint32_t iGrowStep, const void* iSource, uint32_t iCount) : mGrowStep(iGrowStep)
{
    mOk = true;
    Assign(iSource, iCount);
}

CMemoryStream::CMemoryStream(CStream& iOther) : mGrowStep(1024)
{
    if (!iOther.IsOk())
        return;
    uint32_t size = iOther.GetSize();
    if (size == 0)
        return;
    mOk = true;
    if (!SetCapacity(size))
        return;
    mSize = size;
    // Asks for the full size from wherever iOther stands, so iOther has to be at its start.
    mOk = iOther.Read(mData, size);
}

CMemoryStream::~CMemoryStream()
{
    FreeData();
}

// Leaves mCapacity and mSize as they were; the caller must set them or be about to go away.
void CMemoryStream::FreeData()
{
    if (mOwnsData)
        std::free(mData);
    mData = nullptr;
}

void CMemoryStream::Seek(int32_t iOffset, int iOrigin)
{
    if (!mOk)
        return;
    // Any origin other than 1 or 2 counts from the start. The sum is 64-bit so it cannot wrap: in
    // a stream of 10 bytes, offset -3 from origin 2 gives 7, and -20 ends up at 10.
    int64_t base = iOrigin == 1 ? mPosition : iOrigin == 2 ? mSize : 0;
    int64_t target = base + iOffset;
    // A negative or too large target ends up at the end.
    if (target < 0 || target > mSize)
        target = mSize;
    mPosition = static_cast<uint32_t>(target);
}

bool CMemoryStream::Read(void* oDestination, uint32_t iCount)
{
    if (!mOk || Remaining() < iCount)
        return false;
    if (iCount > 0)
        std::memcpy(oDestination, mData + mPosition, iCount);
    mPosition += iCount;
    return true;
}

bool CMemoryStream::Write(const void* iSource, uint32_t iCount)
{
    if (!mOk)
        return false;
    uint32_t room = mCapacity - mPosition;
    if (room < iCount)
    {
        uint64_t missing = iCount - room;
        // Grows by at least one step. With capacity 1024, position 1000 and step 1024, writing 100
        // bytes lacks 76 and gives 2048; writing 2000 lacks 1976 and gives 3000.
        uint64_t grow = missing > mGrowStep ? missing : mGrowStep;
        uint64_t capacity = uint64_t(mCapacity) + grow;
        // Near the 32-bit limit the step is given up and just the missing bytes are added.
        if (capacity > UINT32_MAX)
            capacity = uint64_t(mCapacity) + missing;
        if (capacity > UINT32_MAX || !SetCapacity(static_cast<uint32_t>(capacity)))
            return false;
    }
    if (iCount > 0)
        std::memcpy(mData + mPosition, iSource, iCount);
    mPosition += iCount;
    // Overwriting inside the content leaves the size alone.
    if (mSize < mPosition)
        mSize = mPosition;
    return true;
}

void CMemoryStream::Empty()
{
    if (!mOwnsData)
    {
        // Assign is virtual: a bound stream ends up in Bind with null and is not ok afterwards.
        Assign(nullptr, 0);
        return;
    }
    mSize = mPosition = 0;
    mOk = true;
}

bool CMemoryStream::Assign(const void* iSource, uint32_t iCount)
{
    // The old block goes first, so iSource must not point into it.
    FreeData();
    mOwnsData = true;
    // With a zero capacity SetCapacity has nothing to carry over, and an equal old capacity cannot
    // make it return early without a block.
    mCapacity = mSize = mPosition = 0;
    mOk = true;
    if (!SetCapacity(iCount))
        return false;
    if (iSource && iCount > 0)
        std::memcpy(mData, iSource, iCount);
    mSize = iCount;
    mPosition = 0;
    return true;
}

bool CMemoryStream::SetCapacity(uint32_t iCapacity)
{
    if (iCapacity == mCapacity)
        return true;
    uint8_t* data = nullptr;
    if (iCapacity > 0)
    {
        data = static_cast<uint8_t*>(std::malloc(iCapacity));
        if (!data)
        {
            FreeData();
            mOk = false;
            mCapacity = mSize = mPosition = 0;
            Panic("Insufficient memory size", "MemoryStream", __LINE__);
            return false;
        }
        // Counts old capacity, not size, and the rest is zeroed. Going from 4 to 10 keeps 4 bytes
        // and clears 6.
        uint32_t kept = mCapacity < iCapacity ? mCapacity : iCapacity;
        if (kept > 0)
            std::memcpy(data, mData, kept);
        std::memset(data + kept, 0, iCapacity - kept);
    }
    FreeData();
    // The new block belongs to the stream even if the previous one did not.
    mOwnsData = true;
    mData = data;
    mCapacity = iCapacity;
    if (mSize > mCapacity)
        mSize = mCapacity;
    if (mPosition > mSize)
        mPosition = mSize;
    return true;
}

} // namespace Engine
