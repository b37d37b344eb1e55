#pragma once
// The platform's files and folders. Paths are full paths with "/" separators.

#include <memory>
#include <string>
#include <vector>

#include "platform/File.h"

namespace Engine
{

class CMemoryStream;

class CFileSystem
{
public:
    virtual ~CFileSystem() = default;
    virtual bool FileExists(const std::u16string& iPath) = 0;
    // Names of the files (not folders) in a folder; a missing folder gives an empty list and true.
    virtual bool ListFiles(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) = 0;
    // Writes the stream's bytes; the previous file stays whole until the new one is complete.
    virtual bool WriteFile(const std::u16string& iPath, const CMemoryStream& iStream) = 0;
    virtual bool DeleteFile(const std::u16string& iPath) = 0;
    virtual bool DirExists(const std::u16string& iPath) = 0;
    virtual bool ListDirs(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) = 0;
    // True also when it exists already; false when the parent is missing.
    virtual bool CreateDir(const std::u16string& iParent, const std::u16string& iName) = 0;
    // Removes the folder with everything inside it.
    virtual bool DeleteDir(const std::u16string& iPath) = 0;
    // Opens a file read-only; none when it cannot be opened.
    virtual std::unique_ptr<CFile> OpenFile(const std::u16string& iPath) = 0;

    // The platform's file system.
    static std::unique_ptr<CFileSystem> Create();
};

} // namespace Engine
