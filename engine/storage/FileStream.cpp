/*
 * Forwards reads and seeks to the file it owns and copies the file's position back after each,
 * while writing is refused with a panic.
 */
#include "storage/FileStream.h"

#include "core/Panic.h"

namespace Engine
{

CFileStream::CFileStream(std::unique_ptr<CFile> iFile) : mFile(std::move(iFile))
{
    mOk = mFile != nullptr;
    mSize = mFile ? mFile->GetLength() : 0;
}

void CFileStream::Seek(int32_t iOffset, int iOrigin)
{
    if (!mFile)
        return;
    mFile->Seek(iOffset, iOrigin);
    mPosition = mFile->Tell();
}

bool CFileStream::Read(void* oDestination, uint32_t iCount)
{
    if (!mFile)
        return false;
    uint32_t got = mFile->Read(oDestination, iCount);
    mPosition = mFile->Tell();
    // A short read is a failure, yet the position has moved past the bytes that did arrive.
    return got == iCount;
}

bool CFileStream::Write(const void*, uint32_t)
{
    Panic("Write not supported", "FileStream", __LINE__);
    return false;
}

} // namespace Engine
