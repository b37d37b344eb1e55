/*
 * Walks the chunks of a RIFF WAVE file until it has met two that matter, then copies the sample
 * bytes, cut to whole frames, for the source to hold. Format and data may come in either order and
 * other chunks are stepped over, so the copy waits until the loop is done. A damaged header fails
 * the open with a reason, while a data chunk cut short is accepted with the bytes that are there.
 * The PCM is not converted, so the decoded size equals the held size.
 */
#include "sound/SoundDataSourceImpWav.h"

#include <cstdint>
#include <cstring>
#include <string>

#include "core/Format.h"
#include "sound/SoundDataSourceReaderWav.h"
#include "storage/MemoryStream.h"

namespace Engine
{

namespace
{
constexpr uint32_t kFormatPcm = 1;
constexpr uint32_t kFmtSize = 16;

bool ReadTag(CMemoryStream& iStream, char (&oTag)[5])
{
    // The closing zero lets the four characters be compared with strcmp.
    oTag[4] = 0;
    return iStream.Read(oTag, 4);
}

// The tag as a report may show it: one line of plain characters.
std::string Printable(const char (&iTag)[5])
{
    std::string text(iTag, 4);
    for (char& c : text)
        if (c < 0x20 || c > 0x7E)
            c = '?';
    return text;
}

uint16_t GetU16(const uint8_t* iBytes)
{
    // Low byte first, whatever the host's byte order: 0x44 0xAC gives 0xAC44 = 44100.
    return uint16_t(iBytes[0] | (iBytes[1] << 8));
}

uint32_t GetU32(const uint8_t* iBytes)
{
    // Each byte is widened before its shift, because a top byte of 0x80 or more shifted by 24
    // would not fit a signed int.
    return uint32_t(iBytes[0]) | (uint32_t(iBytes[1]) << 8) | (uint32_t(iBytes[2]) << 16) |
           (uint32_t(iBytes[3]) << 24);
}

// Moves past a payload and its pad byte; a pad byte missing at the very end is no damage.
bool SkipPayload(CMemoryStream& iStream, uint32_t iSize)
{
    if (iSize > iStream.Remaining())
        return false;
    // RIFF pads odd payloads to an even length: a size of 5 moves 6 bytes when more follow, but 5
    // when the file ends there.
    uint32_t skip = iSize;
    if ((iSize & 1) && iStream.Remaining() > iSize)
        ++skip;
    iStream.Seek(int32_t(iStream.GetPosition() + skip), 0);
    return true;
}
} // namespace

std::unique_ptr<CMemoryStream> CSoundDataSourceImpWav::Open(CMemoryStream& iStream)
{
    Reset();
    mError.clear();
    if (!iStream.IsOk() || iStream.GetSize() == 0 || !iStream.GetData())
        return Fail("the file is empty");
    iStream.Seek(0, 0);

    uint8_t header[12];
    if (!iStream.Read(header, sizeof(header)))
        return Fail("the file ends inside the RIFF header");
    if (std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return Fail("no RIFF WAVE header");

    bool haveFormat = false;
    int32_t channels = 0, bitsPerSample = 0, sampleRate = 0;
    // Where the payload of the last "data" chunk starts and how many of its bytes the file holds.
    bool haveData = false;
    uint32_t dataOffset = 0, dataSize = 0;
    int known = 0;
    // Counts chunks, not kinds: two data chunks with no format end the loop too, and are refused
    // below for the missing format.
    while (known < 2)
    {
        char tag[5];
        uint32_t size = 0;
        // At most one of the two kinds has been found while the loop runs, so the reason names the
        // other one.
        if (!ReadTag(iStream, tag) || !iStream.ReadValue(size))
            return Fail(haveData || haveFormat ? Format("no \"%s\" chunk", haveData ? "fmt " : "data")
                                               : "the file ends before the first chunk");
        if (std::strcmp(tag, "fmt ") == 0)
        {
            ++known;
            if (size < kFmtSize)
                return Fail(Format("the \"fmt \" chunk has only %u bytes", size));
            if (size > iStream.Remaining())
                return Fail("the \"fmt \" chunk runs past the end of the file");
            uint8_t fmt[kFmtSize];
            // Cannot come up short: the two checks above ensure that at least 16 bytes remain.
            iStream.Read(fmt, kFmtSize);
            uint32_t tagValue = GetU16(fmt);
            if (tagValue != kFormatPcm)
                return Fail(Format("format %u is not integer PCM", tagValue));
            channels = GetU16(fmt + 2);
            uint32_t rate = GetU32(fmt + 4);
            if (rate > uint32_t(INT32_MAX))
                return Fail(Format("sample rate %u", rate));
            sampleRate = int32_t(rate);
            // Bytes 8 to 13 of the chunk are not used; the frame size is worked out from channels
            // and bits below.
            bitsPerSample = GetU16(fmt + 14);
            haveFormat = true;
            // Extension bytes (and the pad of an odd size) follow.
            SkipPayload(iStream, size - kFmtSize);
            continue;
        }
        if (std::strcmp(tag, "data") == 0)
        {
            ++known;
            // A file cut short keeps the sound it still holds.
            uint32_t held = size < iStream.Remaining() ? size : iStream.Remaining();
            // Only the place is noted here, because the frame size is still unknown when the
            // format comes later.
            dataOffset = iStream.GetPosition();
            dataSize = held;
            haveData = true;
            SkipPayload(iStream, held);
            continue;
        }
        if (!SkipPayload(iStream, size))
            return Fail(Format("the \"%s\" chunk runs past the end of the file", Printable(tag).c_str()));
    }
    if (!haveData)
        return Fail("no \"data\" chunk");
    if (!haveFormat)
        return Fail("no \"fmt \" chunk");

    // Stereo at 16 bits makes 2 × 2 = 4 bytes per frame, so a payload of 1003 bytes is cut to
    // 1000. A frame size of 0 skips the cut, which would divide by zero.
    int32_t blockAlign = channels * (bitsPerSample / 8);
    if (blockAlign > 0)
        dataSize -= dataSize % uint32_t(blockAlign);
    auto data = std::make_unique<CMemoryStream>(1024, iStream.GetData() + dataOffset, dataSize);
    if (!data->IsOk() || data->GetSize() != dataSize)
        return Fail("out of memory for the sound data");
    // The fields are filled only once the copy is known to be good.
    mChannels = channels;
    mBitsPerSample = bitsPerSample;
    mSampleRate = sampleRate;
    mDecodedSize = dataSize;
    return data;
}

std::unique_ptr<CSoundDataSourceReader> CSoundDataSourceImpWav::CreateReader(CSoundDataSource* iSource)
{
    return std::make_unique<CSoundDataSourceReaderWav>(iSource);
}

} // namespace Engine
