#pragma once
// A source on a folder of the platform's file system. Names that would leave the folder are refused.

#include "platform/FileSystem.h"
#include "storage/Source.h"

namespace Engine
{

class CFileSystemSource : public CSource
{
public:
    explicit CFileSystemSource(const std::u16string& iRoot);

    std::u16string GetFullPath(const std::u16string& iName) override;
    std::unique_ptr<CMemoryStream> Open(const std::u16string& iName) override;
    bool FileExists(const std::u16string& iName) override;
    bool ListFiles(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) override;
    bool SaveFile(const std::u16string& iDirectory, const std::u16string& iName,
                  const CMemoryStream* iStream) override;
    bool DeleteFile(const std::u16string& iName) override;
    bool DirExists(const std::u16string& iName) override;
    bool ListDirs(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) override;
    bool CreateDir(const std::u16string& iParent, const std::u16string& iName) override;
    bool DeleteDir(const std::u16string& iName) override;

    const std::u16string& GetRoot() const { return mRoot; }

private:
    // Reports and refuses a name that is not a safe relative path.
    bool Check(const std::u16string& iName);

    std::u16string mRoot;
    std::unique_ptr<CFileSystem> mFileSystem;
};

} // namespace Engine
