/*
 * Reads a regular file through a descriptor that the object owns from Open until its destructor
 * closes it. The length is taken once at opening, and the reading position is the descriptor's
 * own, so Read, Tell and Seek all act on the same place.
 */
#include "platform/posix/FileImp.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Engine
{

std::unique_ptr<CFileImp> CFileImp::Open(const std::string& iPath)
{
    int fd = ::open(iPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    // Streams address files with 32-bit sizes; a larger file is refused rather than read short.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > 0xFFFFFFFFll)
    {
        ::close(fd);
        return nullptr;
    }
    return std::unique_ptr<CFileImp>(new CFileImp(fd, static_cast<uint32_t>(info.st_size)));
}

CFileImp::CFileImp(int iDescriptor, uint32_t iLength) : mDescriptor(iDescriptor)
{
    mLength = iLength;
}

CFileImp::~CFileImp()
{
    ::close(mDescriptor);
}

uint32_t CFileImp::Read(void* oDestination, uint32_t iCount)
{
    uint32_t total = 0;
    char* out = static_cast<char*>(oDestination);
    // One read may deliver less than asked, so it repeats until the count is met. End of file or
    // an error ends it early, and the caller sees a total below iCount.
    while (total < iCount)
    {
        ssize_t got = ::read(mDescriptor, out + total, iCount - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        total += static_cast<uint32_t>(got);
    }
    return total;
}

uint32_t CFileImp::Tell()
{
    off_t position = ::lseek(mDescriptor, 0, SEEK_CUR);
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

void CFileImp::Seek(int32_t iOffset, int iOrigin)
{
    // Origin 1 is the current position and 2 the end; any other value counts from the start.
    int whence = iOrigin == 1 ? SEEK_CUR : iOrigin == 2 ? SEEK_END : SEEK_SET;
    ::lseek(mDescriptor, iOffset, whence);
}

} // namespace Engine
