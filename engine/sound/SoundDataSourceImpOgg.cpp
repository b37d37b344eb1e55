/*
 * Checks an Ogg Vorbis file by opening a temporary decoder over the caller's stream, takes the
 * format and length from it, then copies the whole compressed file for the source to hold. The
 * probe callbacks let the decoder treat the memory stream as a file. The arithmetic for reading
 * and seeking sits in two static functions that the Ogg reader's callbacks use as well. Nothing of
 * the temporary decoder outlives the open, since each reader starts its own.
 */
#include "sound/SoundDataSourceImpOgg.h"

#include <cstdint>
#include <vorbis/vorbisfile.h>

#include "core/Format.h"
#include "sound/SoundDataSourceReaderOgg.h"
#include "storage/MemoryStream.h"

namespace Engine
{

namespace
{
size_t ProbeRead(void* oBuffer, size_t iSize, size_t iCount, void* iStream)
{
    auto* stream = static_cast<CMemoryStream*>(iStream);
    // Limited to what remains, so the stream is never asked for bytes it does not have.
    uint32_t count = CSoundDataSourceImpOgg::ReadCount(iSize, iCount, stream->Remaining());
    if (count == 0 || !stream->Read(oBuffer, count))
        return 0;
    return count;
}

int ProbeSeek(void* iStream, ogg_int64_t iOffset, int iOrigin)
{
    auto* stream = static_cast<CMemoryStream*>(iStream);
    uint32_t target =
        CSoundDataSourceImpOgg::SeekTarget(stream->GetPosition(), stream->GetSize(), iOffset, iOrigin);
    stream->Seek(int32_t(target), 0);
    // Only -1 means failure to the decoder, and a seek within the bytes always succeeds.
    return 0;
}

int ProbeClose(void*)
{
    // The stream belongs to the caller of Open, so ov_clear must not close it.
    return 0;
}

long ProbeTell(void* iStream)
{
    return long(static_cast<CMemoryStream*>(iStream)->GetPosition());
}
} // namespace

uint32_t CSoundDataSourceImpOgg::SeekTarget(uint32_t iPosition, uint32_t iSize, int64_t iOffset, int iOrigin)
{
    // In a file of 1000 bytes, offset -100 from the end lands at 900, and offset 50 from the end
    // is pulled back to 1000.
    int64_t base = iOrigin == 1 ? int64_t(iPosition) : iOrigin == 2 ? int64_t(iSize) : 0;
    // No offset a decoder asks for comes near the limits, but a damaged file must not make one wrap.
    if (iOffset > int64_t(UINT32_MAX))
        iOffset = int64_t(UINT32_MAX);
    if (iOffset < -int64_t(UINT32_MAX))
        iOffset = -int64_t(UINT32_MAX);
    int64_t target = base + iOffset;
    if (target < 0)
        target = 0;
    if (target > int64_t(iSize))
        target = iSize;
    return uint32_t(target);
}

uint32_t CSoundDataSourceImpOgg::ReadCount(size_t iSize, size_t iCount, uint32_t iLeft)
{
    if (iSize == 0 || iCount == 0)
        return 0;
    // Dividing avoids an overflow of iSize * iCount: with 100 bytes left, 30 items of 4 bytes
    // exceed 100 / 4 = 25, so the answer is 100.
    if (iCount > iLeft / iSize)
        return iLeft;
    return uint32_t(iSize * iCount);
}

std::unique_ptr<CMemoryStream> CSoundDataSourceImpOgg::Open(CMemoryStream& iStream)
{
    Reset();
    mError.clear();
    if (!iStream.IsOk() || iStream.GetSize() == 0 || !iStream.GetData())
        return Fail("the file is empty");
    iStream.Seek(0, 0);

    ov_callbacks callbacks{ProbeRead, ProbeSeek, ProbeClose, ProbeTell};
    OggVorbis_File vf{};
    int result = ov_open_callbacks(&iStream, &vf, nullptr, 0, callbacks);
    if (result < 0)
    {
        ov_clear(&vf);
        return Fail(Format("not a readable Ogg Vorbis stream (%i)", result));
    }
    vorbis_info* info = ov_info(&vf, -1);
    ogg_int64_t frames = ov_pcm_total(&vf, -1);
    // Channels and rate are copied out before ov_clear, which frees the memory info points to.
    int32_t channels = info ? info->channels : 0;
    long rate = info ? info->rate : 0;
    ov_clear(&vf);
    if (frames < 0)
        return Fail("the length of the sound is unknown");
    if (channels <= 0 || rate <= 0 || rate > INT32_MAX)
        return Fail(Format("%i channels at %li Hz", channels, rate));
    // Two bytes per sample, in 64 bits so that the limit check sees the true size: 441000 stereo
    // frames take 441000 × 2 × 2 = 1764000 bytes.
    uint64_t decoded = uint64_t(frames) * uint64_t(channels) * 2u;
    if (decoded > UINT32_MAX)
        return Fail("the sound is too long");

    auto data = std::make_unique<CMemoryStream>(1024, iStream.GetData(), iStream.GetSize());
    if (!data->IsOk() || data->GetSize() != iStream.GetSize())
        return Fail("out of memory for the sound data");
    mChannels = channels;
    mSampleRate = int32_t(rate);
    // The readers always ask the decoder for 16-bit samples.
    mBitsPerSample = 16;
    mDecodedSize = uint32_t(decoded);
    return data;
}

std::unique_ptr<CSoundDataSourceReader> CSoundDataSourceImpOgg::CreateReader(CSoundDataSource* iSource)
{
    return std::make_unique<CSoundDataSourceReaderOgg>(iSource);
}

} // namespace Engine
