#pragma once
// A read-only stream over an open platform file; only used to pull whole files into memory.

#include <memory>

#include "platform/File.h"
#include "storage/Stream.h"

namespace Engine
{

class CFileStream : public CStream
{
public:
    explicit CFileStream(std::unique_ptr<CFile> iFile);

    void Seek(int32_t iOffset, int iOrigin) override;
    bool Read(void* oDestination, uint32_t iCount) override;
    bool Write(const void* iSource, uint32_t iCount) override;

private:
    std::unique_ptr<CFile> mFile;
};

} // namespace Engine
