/*
 * Frames a saved state's bytes for disk and takes the frame off again. Wrap writes the magic, then
 * version, body length and checksum as 32-bit values, then the body. Unwrap finds these fields at
 * fixed offsets, so the two must change together, and it returns a stream only once every header
 * field has passed.
 */
#include "game/SavedStateFile.h"

#include <cstring>

#include "core/Crc32.h"

namespace Engine
{

std::unique_ptr<CMemoryStream> CSavedStateFile::Wrap(const CMemoryStream& iBody)
{
    const uint32_t size = iBody.GetSize();
    // Keeps the sum below from wrapping: with a 20-byte header, the largest body is 4294967275
    // bytes.
    if (size > UINT32_MAX - kHeaderSize)
        return nullptr;
    auto file = std::make_unique<CMemoryStream>(1024);
    if (!file->SetCapacity(kHeaderSize + size))
        return nullptr;
    const uint32_t version = kVersion;
    const uint32_t checksum = Crc32(iBody.GetData(), size);
    if (!file->Write(kMagic, sizeof(kMagic)) || !file->WriteValue(version) || !file->WriteValue(size) ||
        !file->WriteValue(checksum) || (size && !file->Write(iBody.GetData(), size)))
        return nullptr;
    return file;
}

std::unique_ptr<CMemoryStream> CSavedStateFile::Unwrap(const uint8_t* iData, uint32_t iSize,
                                                       std::string& oReason)
{
    // The size test comes before memcmp and the header reads, which need 20 bytes.
    if (!iData || iSize < kHeaderSize || std::memcmp(iData, kMagic, sizeof(kMagic)) != 0)
    {
        oReason = "not a saved state";
        return nullptr;
    }
    uint32_t version, length, checksum;
    std::memcpy(&version, iData + sizeof(kMagic), sizeof version);
    std::memcpy(&length, iData + sizeof(kMagic) + 4, sizeof length);
    std::memcpy(&checksum, iData + sizeof(kMagic) + 8, sizeof checksum);
    if (version != kVersion)
    {
        oReason = "saved by another version (" + std::to_string(version) + ")";
        return nullptr;
    }
    // Cannot wrap, as iSize is at least 20 here. A 120-byte file must state 100, which also keeps
    // the checksum within the data.
    if (length != iSize - kHeaderSize)
    {
        oReason = "cut short or extended";
        return nullptr;
    }
    const uint8_t* body = iData + kHeaderSize;
    if (Crc32(body, length) != checksum)
    {
        oReason = "damaged (checksum mismatch)";
        return nullptr;
    }
    auto stream = std::make_unique<CMemoryStream>(1024, body, length);
    // An empty body is valid, so the stream's state counts only when there were bytes to hold.
    if (length && !stream->IsOk())
    {
        oReason = "out of memory";
        return nullptr;
    }
    stream->Seek(0, 0);
    return stream;
}

} // namespace Engine
