/*
 * Keeps one copy per name running by holding an flock on a file; the returned object owns the
 * descriptor, and closing it in the destructor gives the lock up.
 */
#include "platform/posix/InstanceLock.h"

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Engine
{

std::string CInstanceLock::LockPath(const std::string& iName)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime)
        return std::string(runtime) + "/" + iName + ".lock";
    const char* temporary = std::getenv("TMPDIR");
    std::string folder = temporary && *temporary ? temporary : "/tmp";
    return folder + "/" + iName + "-" + std::to_string(::getuid()) + ".lock";
}

std::unique_ptr<CInstanceLock> CInstanceLock::Acquire(const std::string& iName)
{
    std::string path = LockPath(iName);
    // Close-on-exec keeps a program started by the game from inheriting the descriptor, which
    // would hold the lock after the game has ended.
    int fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return nullptr;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<CInstanceLock>(new CInstanceLock(fd));
}

CInstanceLock::~CInstanceLock()
{
    ::close(mDescriptor);
}

} // namespace Engine
