#pragma once
// A file opened read-only; the platform backend supplies it.

#include <cstdint>

namespace Engine
{

class CFile
{
public:
    virtual ~CFile() = default;
    virtual uint32_t Read(void* oDestination, uint32_t iCount) = 0;
    virtual uint32_t Tell() = 0;
    // Origin 0 from the start, 1 from the position, 2 from the end.
    virtual void Seek(int32_t iOffset, int iOrigin) = 0;
    uint32_t GetLength() const { return mLength; }

protected:
    uint32_t mLength = 0;
};

} // namespace Engine
