#pragma once
// A memory stream over a caller's fixed buffer: reads and writes in place, never grows, never frees it.

#include "storage/MemoryStream.h"

namespace Engine
{

class CBindableMemoryStream : public CMemoryStream
{
public:
    CBindableMemoryStream();
    ~CBindableMemoryStream() override;

    bool Bind(void* iBuffer, uint32_t iLength);
    bool Write(const void* iSource, uint32_t iCount) override;
    // Binding replaces assignment: a bound stream never owns bytes.
    bool Assign(const void* iSource, uint32_t iCount) override;
};

} // namespace Engine
