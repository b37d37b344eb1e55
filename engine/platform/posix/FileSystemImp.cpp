/*
 * Carries out the engine's file and folder operations with POSIX calls, after turning its UTF-16
 * paths into narrow ones. Folder paths also lose their trailing slashes, and an empty one stands
 * for the current folder when listing or testing but is refused for deletion. Writing goes through
 * SafeWriteFile, which builds the new content beside the target and swaps it in by a rename.
 * Failures come back as false or a null pointer.
 */
#include "platform/posix/FileSystemImp.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/TextConversion.h"
#include "platform/posix/FileImp.h"
#include "storage/MemoryStream.h"

namespace Engine
{

std::unique_ptr<CFileSystem> CFileSystem::Create()
{
    return std::make_unique<CFileSystemImp>();
}

namespace
{

std::string NativePath(const std::u16string& iPath)
{
    return ToNarrow(iPath);
}

// Drops a trailing "/" so stat and rmdir see the folder itself.
std::string FolderPath(const std::u16string& iPath)
{
    std::string path = NativePath(iPath);
    // Stops at one character so that the root folder stays "/".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// Follows symbolic links, so a link to a folder counts as a folder.
bool IsDirectory(const std::string& iPath)
{
    struct stat info;
    return ::stat(iPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ListEntries(const std::u16string& iDirectory, bool iDirectories, std::vector<std::u16string>& oNames)
{
    oNames.clear();
    std::string path = FolderPath(iDirectory);
    const std::string folder = path.empty() ? std::string(".") : path;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return true; // a missing folder lists as empty
    while (dirent* entry = ::readdir(dir))
    {
        std::string_view raw(entry->d_name);
        if (raw == "." || raw == "..")
            continue;
        std::string name(raw);
        // The entry's name is relative to the listed folder, so it is joined to it before the
        // test. An entry that cannot be examined counts as a file.
        bool isDir = IsDirectory(folder + "/" + name);
        if (isDir == iDirectories)
            oNames.push_back(ToWide(name));
    }
    ::closedir(dir);
    // Directory order is arbitrary on POSIX; a sorted list keeps runs repeatable.
    std::sort(oNames.begin(), oNames.end());
    return true;
}

// Removes an entry and, for a folder, everything below it first, since rmdir takes just empty
// folders. lstat looks at a link itself, so a link to a folder is unlinked and the folder behind
// it is left alone.
bool RemoveTree(const std::string& iPath)
{
    struct stat info;
    if (::lstat(iPath.c_str(), &info) != 0)
        return false;
    if (!S_ISDIR(info.st_mode))
        return ::unlink(iPath.c_str()) == 0;
    // A read-only folder cannot have its entries removed until it is writable again.
    ::chmod(iPath.c_str(), (info.st_mode & 07777) | S_IRWXU);
    if (DIR* dir = ::opendir(iPath.c_str()))
    {
        // Names are collected before anything is deleted, because removing entries during readdir
        // may change what it returns.
        std::vector<std::string> names;
        while (dirent* entry = ::readdir(dir))
        {
            std::string_view name(entry->d_name);
            if (name != "." && name != "..")
                names.emplace_back(name);
        }
        ::closedir(dir);
        // Results of single removals are not checked here: whatever remains makes the rmdir below
        // fail, and that gives the answer.
        for (const std::string& name : names)
            RemoveTree(iPath + "/" + name);
    }
    return ::rmdir(iPath.c_str()) == 0;
}

} // namespace

// Temporary files of earlier writes of the same file that never reached their rename (the process was
// killed or the disk filled): nothing else uses them, and each is as large as the file itself.
static void RemoveStaleTemporaries(const std::string& iPath)
{
    const size_t slash = iPath.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : iPath.substr(0, slash));
    const std::string prefix = (slash == std::string::npos ? iPath : iPath.substr(slash + 1)) + ".tmp-";
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> stale;
    while (dirent* entry = ::readdir(dir))
    {
        std::string_view name(entry->d_name);
        // The six extra characters are those mkstemp fills in. For "save.dat" the prefix has 13
        // characters, so "save.dat.tmp-a1B2c3" with its 19 matches and a longer name does not.
        if (name.size() == prefix.size() + 6 && name.substr(0, prefix.size()) == prefix)
            stale.emplace_back(name);
    }
    ::closedir(dir);
    for (const std::string& name : stale)
        ::unlink((folder + "/" + name).c_str());
}

bool SafeWriteFile(const std::string& iPath, const void* iData, size_t iSize)
{
    // Has to come before mkstemp, or it would delete the temporary this call is about to write.
    RemoveStaleTemporaries(iPath);
    // Being in the target's folder keeps both names on one file system, which rename needs.
    // mkstemp replaces the X's in place and creates the file for its owner alone, hence the wider
    // mode set afterwards.
    std::string temporary = iPath + ".tmp-XXXXXX";
    int fd = ::mkstemp(temporary.data());
    if (fd < 0)
        return false;
    ::fchmod(fd, 0644);
    const char* bytes = static_cast<const char*>(iData);
    size_t written = 0;
    // A write may accept just part of the data, so it goes on from where the last one stopped.
    // With iSize 0 the loop is skipped and an empty file results.
    while (written < iSize)
    {
        ssize_t done = ::write(fd, bytes + written, iSize - written);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        written += static_cast<size_t>(done);
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete content.
    bool ok = written == iSize && ::fsync(fd) == 0;
    // close stands first so that it runs even when an earlier step failed; its own error also
    // counts as a failed write.
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(temporary.c_str(), iPath.c_str()) == 0;
    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    // Make the rename itself durable.
    std::string folder =
        iPath.substr(0, iPath.find_last_of('/') == std::string::npos ? 0 : iPath.find_last_of('/'));
    // The new file is already in place, so failing to open or flush the folder does not change the
    // result.
    int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0)
    {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

// Anything that is not a folder counts, after following links; OpenFile is stricter and takes
// regular files alone.
bool CFileSystemImp::FileExists(const std::u16string& iPath)
{
    struct stat info;
    return ::stat(NativePath(iPath).c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool CFileSystemImp::ListFiles(const std::u16string& iDirectory, std::vector<std::u16string>& oNames)
{
    return ListEntries(iDirectory, false, oNames);
}

bool CFileSystemImp::WriteFile(const std::u16string& iPath, const CMemoryStream& iStream)
{
    return SafeWriteFile(NativePath(iPath), iStream.GetData(), iStream.GetSize());
}

bool CFileSystemImp::DeleteFile(const std::u16string& iPath)
{
    std::string path = NativePath(iPath);
    struct stat info;
    // Looks at the link itself, so a link to a folder can be deleted here while a real folder is
    // refused.
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    return ::unlink(path.c_str()) == 0;
}

bool CFileSystemImp::DirExists(const std::u16string& iPath)
{
    std::string path = FolderPath(iPath);
    return IsDirectory(path.empty() ? "." : path);
}

bool CFileSystemImp::ListDirs(const std::u16string& iDirectory, std::vector<std::u16string>& oNames)
{
    return ListEntries(iDirectory, true, oNames);
}

bool CFileSystemImp::CreateDir(const std::u16string& iParent, const std::u16string& iName)
{
    std::string parent = FolderPath(iParent);
    std::string name = NativePath(iName);
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    // "saves" and "slot1/" give "saves/slot1", the root gives "/slot1" without a double slash, and
    // an empty parent leaves the name relative to the current folder.
    std::string path = parent.empty() ? name : (parent == "/" ? "/" + name : parent + "/" + name);
    if (path.empty())
        return false;
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    // A folder that already exists counts as created; a file of that name does not. Missing
    // parents are not made, so they fail too.
    return errno == EEXIST && IsDirectory(path);
}

bool CFileSystemImp::DeleteDir(const std::u16string& iPath)
{
    std::string path = FolderPath(iPath);
    if (path.empty() || !IsDirectory(path))
        return false;
    return RemoveTree(path);
}

std::unique_ptr<CFile> CFileSystemImp::OpenFile(const std::u16string& iPath)
{
    return CFileImp::Open(NativePath(iPath));
}

} // namespace Engine
