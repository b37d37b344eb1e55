/*
 * Maps relative names onto paths below mRoot and passes them to the platform file system. Apart
 * from GetFullPath, each operation that takes a name puts it through Check first, so a refused
 * name does not reach the file system. Open goes one step further and copies the file into memory,
 * so the caller gets a stream that no longer depends on the file.
 */
#include "storage/FileSystemSource.h"

#include "core/Panic.h"
#include "platform/TextConversion.h"
#include "storage/FileStream.h"
#include "storage/PathUtils.h"

namespace Engine
{

// Names are later appended to mRoot with no separator added, so the code relies on the normalized
// form ending in one.
CFileSystemSource::CFileSystemSource(const std::u16string& iRoot)
    : mRoot(NormalizeDirPath(iRoot, true)), mFileSystem(CFileSystem::Create())
{
    mKind = KindFolder;
    mValid = true;
}

bool CFileSystemSource::Check(const std::u16string& iName)
{
    if (IsSafeRelativePath(iName))
        return true;
    Panic("Name leaves the source folder: " + ToNarrow(iName), "FileSystemSource", __LINE__);
    return false;
}

std::u16string CFileSystemSource::GetFullPath(const std::u16string& iName)
{
    // Only joins the strings: the name is not checked and nothing need exist there.
    return mRoot + iName;
}

std::unique_ptr<CMemoryStream> CFileSystemSource::Open(const std::u16string& iName)
{
    if (!Check(iName))
        return nullptr;
    std::unique_ptr<CFile> file = mFileSystem->OpenFile(mRoot + iName);
    if (!file)
        return nullptr;
    CFileStream fileStream(std::move(file));
    // Reads the whole file at once. An empty file gives a stream that is not ok, so Open returns
    // null for it just as for a missing one.
    auto stream = std::make_unique<CMemoryStream>(fileStream);
    if (!stream->IsOk())
        return nullptr;
    return stream;
}

bool CFileSystemSource::FileExists(const std::u16string& iName)
{
    return Check(iName) && mFileSystem->FileExists(mRoot + iName);
}

bool CFileSystemSource::ListFiles(const std::u16string& iDirectory, std::vector<std::u16string>& oNames)
{
    // Cleared before the check, so a refused directory does not leave names from an earlier call.
    oNames.clear();
    return Check(iDirectory) && mFileSystem->ListFiles(mRoot + iDirectory, oNames);
}

bool CFileSystemSource::SaveFile(const std::u16string& iDirectory, const std::u16string& iName,
                                 const CMemoryStream* iStream)
{
    if (!iStream)
        return false;
    std::u16string directory = NormalizeDirPath(iDirectory, true);
    // The joined path is tested as a whole and the file name once more on its own. The first
    // refusal is reported by Check, the second is silent.
    if (!Check(directory + iName) || !IsSafeName(iName))
        return false;
    return mFileSystem->WriteFile(mRoot + directory + iName, *iStream);
}

bool CFileSystemSource::DeleteFile(const std::u16string& iName)
{
    return Check(iName) && mFileSystem->DeleteFile(mRoot + iName);
}

bool CFileSystemSource::DirExists(const std::u16string& iName)
{
    return Check(iName) && mFileSystem->DirExists(mRoot + iName);
}

bool CFileSystemSource::ListDirs(const std::u16string& iDirectory, std::vector<std::u16string>& oNames)
{
    oNames.clear();
    return Check(iDirectory) && mFileSystem->ListDirs(mRoot + iDirectory, oNames);
}

bool CFileSystemSource::CreateDir(const std::u16string& iParent, const std::u16string& iName)
{
    // The parent may be a path, but the new folder's name must pass the stricter test for a single
    // name.
    if (!Check(iParent) || !IsSafeName(iName))
        return false;
    return mFileSystem->CreateDir(mRoot + iParent, iName);
}

bool CFileSystemSource::DeleteDir(const std::u16string& iName)
{
    // The root itself is never deleted through a name.
    if (!Check(iName) || NormalizeDirPath(iName, false).empty())
        return false;
    return mFileSystem->DeleteDir(mRoot + iName);
}

} // namespace Engine
