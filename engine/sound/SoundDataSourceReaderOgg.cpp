/*
 * Decodes a source's Ogg Vorbis bytes piece by piece as sound is asked for. The decoder fetches
 * compressed bytes through the callbacks, which copy them from the source, so two positions exist
 * side by side: mCompressedPosition in the held file and mPosition in the decoded PCM. The
 * callbacks take no lock, because they run inside the constructor or a method that already holds
 * it. Once the source changes or goes away the decoder is dropped, and the reader delivers nothing
 * from then on.
 */
#include "sound/SoundDataSourceReaderOgg.h"

#include <climits>
#include <mutex>

#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceImpOgg.h"

namespace Engine
{

CSoundDataSourceReaderOgg::CSoundDataSourceReaderOgg(CSoundDataSource* iSource)
    : CSoundDataSourceReader(iSource), mFrameSize(iSource ? iSource->GetBlockAlign() : 0),
      mCompressedSize(iSource ? iSource->GetDataSize() : 0)
{
    if (!mSource)
        return;
    // No other thread knows the reader yet: its lock is not needed, and taking it here, inside the
    // source's lock, would order the two locks the other way round from every later read.
    ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
    // When the decoder refuses the data the reader still exists, but mOpen stays false and Read
    // answers 0.
    if (ov_open_callbacks(this, &mVf, nullptr, 0, callbacks) == 0)
        mOpen = true;
    else
        ov_clear(&mVf);
}

CSoundDataSourceReaderOgg::~CSoundDataSourceReaderOgg()
{
    // Left to the base destructor alone, the virtual Close would reach the empty base version and
    // the decoder's memory would leak.
    Shutdown();
}

size_t CSoundDataSourceReaderOgg::ReadCallback(void* oBuffer, size_t iSize, size_t iCount, void* iReader)
{
    auto* reader = static_cast<CSoundDataSourceReaderOgg*>(iReader);
    if (!reader->mSource)
        return 0;
    // Without the comparison, a position beyond the size would wrap to a huge count.
    uint32_t left = reader->mCompressedPosition < reader->mCompressedSize
                        ? reader->mCompressedSize - reader->mCompressedPosition
                        : 0;
    uint32_t count = CSoundDataSourceImpOgg::ReadCount(iSize, iCount, left);
    if (count == 0)
        return 0;
    uint32_t read = reader->mSource->ReadAt(count, oBuffer, reader->mCompressedPosition);
    // Moves by what the source really copied, which may be less than was asked for.
    reader->mCompressedPosition += read;
    return read;
}

int CSoundDataSourceReaderOgg::SeekCallback(void* iReader, ogg_int64_t iOffset, int iOrigin)
{
    auto* reader = static_cast<CSoundDataSourceReaderOgg*>(iReader);
    reader->mCompressedPosition = CSoundDataSourceImpOgg::SeekTarget(
        reader->mCompressedPosition, reader->mCompressedSize, iOffset, iOrigin);
    // Only -1 means failure to the decoder, and a seek within the bytes always succeeds.
    return 0;
}

int CSoundDataSourceReaderOgg::CloseCallback(void*)
{
    // The compressed bytes belong to the source, so ov_clear has nothing to close here.
    return 0;
}

long CSoundDataSourceReaderOgg::TellCallback(void* iReader)
{
    return long(static_cast<CSoundDataSourceReaderOgg*>(iReader)->mCompressedPosition);
}

void CSoundDataSourceReaderOgg::CloseDecoder()
{
    if (mOpen)
        ov_clear(&mVf);
    mOpen = false;
}

uint32_t CSoundDataSourceReaderOgg::DecoderPosition()
{
    // The decoder counts frames, not bytes: 44100 frames of 4 bytes make position 176400. A
    // negative answer is an error and counts as 0.
    ogg_int64_t frames = ov_pcm_tell(&mVf);
    if (frames <= 0 || mFrameSize <= 0)
        return 0;
    uint64_t bytes = uint64_t(frames) * uint64_t(mFrameSize);
    return bytes < UINT32_MAX ? uint32_t(bytes) : UINT32_MAX;
}

void CSoundDataSourceReaderOgg::OnSourceChanged(CSoundDataSource* iSource)
{
    // Held over both steps, so a Read on another thread never meets reset positions with the old
    // decoder still open.
    std::lock_guard<CCountedLock> lock(mReaderLock);
    CSoundDataSourceReader::OnSourceChanged(iSource);
    CloseDecoder();
}

void CSoundDataSourceReaderOgg::OnSourceDestroyed(CSoundDataSource* iSource)
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    CSoundDataSourceReader::OnSourceDestroyed(iSource);
    CloseDecoder();
}

void CSoundDataSourceReaderOgg::Close()
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    CloseDecoder();
}

uint32_t CSoundDataSourceReaderOgg::Read(void* oDestination, uint32_t iCount)
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    if (!mSource || !mOpen)
        return 0;
    auto* destination = static_cast<char*>(oDestination);
    uint32_t sum = 0;
    // One ov_read call may deliver far less than asked, so the loop goes on until the request is
    // filled. An end (0) or an error (negative) stops it, and the bytes gathered so far still
    // count.
    while (sum < iCount)
    {
        uint32_t want = iCount - sum;
        int bitstream = 0;
        long got =
            ov_read(&mVf, destination + sum, want < INT_MAX ? int(want) : INT_MAX, 0, 2, 1, &bitstream);
        if (got <= 0)
            break;
        sum += uint32_t(got);
    }
    mPosition = DecoderPosition();
    return sum;
}

void CSoundDataSourceReaderOgg::Seek(uint32_t iOffset, int iOrigin)
{
    std::lock_guard<CCountedLock> lock(mReaderLock);
    if (!mSource || !mOpen || mFrameSize <= 0)
        return;
    uint32_t target = SeekTarget(iOffset, iOrigin);
    // Seeks land on whole frames: with 4-byte frames, target 1002 becomes frame 250. The position
    // is then asked of the decoder, which gives 1000 rather than 1002.
    ov_pcm_seek(&mVf, ogg_int64_t(target / uint32_t(mFrameSize)));
    mPosition = DecoderPosition();
}

} // namespace Engine
