/*
 * Finds the executable's folder and the user's data folder, and creates folders along a path. Both
 * lookups answer with a trailing slash, so a file name can be appended directly; the data folder
 * is created before it is returned.
 */
#include "platform/posix/Folders.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

std::string GetExecutableFolder()
{
    char buffer[PATH_MAX];
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return "./";
    // readlink writes no terminating zero, so the length is passed along.
    std::string path(buffer, static_cast<size_t>(length));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

bool CreateFolders(const std::string& iPath)
{
    if (iPath.empty())
        return false;
    std::string partial;
    size_t start = 0;
    // Creates one level per pass: "/a/b" gives an empty part, which is skipped, then "/a", then
    // "/a/b".
    while (start <= iPath.size())
    {
        size_t slash = iPath.find('/', start);
        if (slash == std::string::npos)
            slash = iPath.size();
        partial = iPath.substr(0, slash);
        if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        start = slash + 1;
    }
    // EEXIST is also reported for a plain file, so the full path is checked to be a folder.
    struct stat info;
    return ::stat(iPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string GetUserDataFolder()
{
    std::string folder;
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as if the variable were not set.
    if (data && data[0] == '/')
    {
        folder = data;
    }
    else
    {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
        {
            struct passwd* entry = ::getpwuid(::getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || !*home)
            return std::string();
        folder = std::string(home) + "/.local/share";
    }
    if (!CreateFolders(folder))
        return std::string();
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace Engine
