/*
 * Writes and checks a trailer made of a tag and a CRC-32 of the bytes before it.
 */
#include "storage/FileChecksum.h"

#include <cstring>

#include "core/Crc32.h"
#include "storage/MemoryStream.h"

namespace Engine
{

bool CFileChecksum::Append(CMemoryStream& ioStream)
{
    // Computed before the tag is written, so the sum covers neither the tag nor itself.
    const uint32_t checksum = Crc32(ioStream.GetData(), ioStream.GetSize());
    return ioStream.Write(kTag, sizeof(kTag)) && ioStream.WriteValue(checksum);
}

bool CFileChecksum::Verify(CStream& iStream)
{
    // The reader's stopping point is also the number of bytes the sum covers, so it is saved
    // before the trailer is read.
    const uint32_t end = iStream.GetPosition();
    if (iStream.Remaining() == 0)
        return true;
    auto* memory = dynamic_cast<CMemoryStream*>(&iStream);
    char tag[sizeof(kTag)];
    uint32_t checksum = 0;
    if (!memory || iStream.Remaining() != kSize || !iStream.Read(tag, sizeof(tag)) ||
        std::memcmp(tag, kTag, sizeof(kTag)) != 0 || !iStream.ReadValue(checksum))
        return false;
    return Crc32(memory->GetData(), end) == checksum;
}

} // namespace Engine
