#pragma once
// A read-only file over a POSIX descriptor.

#include <memory>
#include <string>

#include "platform/File.h"

namespace Engine
{

class CFileImp : public CFile
{
public:
    // None when the path cannot be opened as a regular file.
    static std::unique_ptr<CFileImp> Open(const std::string& iPath);
    ~CFileImp() override;

    uint32_t Read(void* oDestination, uint32_t iCount) override;
    uint32_t Tell() override;
    void Seek(int32_t iOffset, int iOrigin) override;

private:
    explicit CFileImp(int iDescriptor, uint32_t iLength);
    int mDescriptor;
};

} // namespace Engine
