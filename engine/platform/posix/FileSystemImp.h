#pragma once
// Files and folders over POSIX calls.

#include "platform/FileSystem.h"

namespace Engine
{

class CFileSystemImp : public CFileSystem
{
public:
    bool FileExists(const std::u16string& iPath) override;
    bool ListFiles(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) override;
    bool WriteFile(const std::u16string& iPath, const CMemoryStream& iStream) override;
    bool DeleteFile(const std::u16string& iPath) override;
    bool DirExists(const std::u16string& iPath) override;
    bool ListDirs(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) override;
    bool CreateDir(const std::u16string& iParent, const std::u16string& iName) override;
    bool DeleteDir(const std::u16string& iPath) override;
    std::unique_ptr<CFile> OpenFile(const std::u16string& iPath) override;
};

// Writes the bytes to a temporary file beside iPath, flushes it to disk and renames it over iPath,
// so a crash or a full disk never leaves a half-written file in place of the old one.
bool SafeWriteFile(const std::string& iPath, const void* iData, size_t iSize);

} // namespace Engine
