#pragma once
// Reads an Ogg Vorbis sound: decodes the source's compressed bytes on demand, with its own decoder state,
// so each sample can play from its own position.

#include <vorbis/vorbisfile.h>

#include "sound/SoundDataSourceReader.h"

namespace Engine
{

class CSoundDataSourceReaderOgg : public CSoundDataSourceReader
{
public:
    explicit CSoundDataSourceReaderOgg(CSoundDataSource* iSource);
    ~CSoundDataSourceReaderOgg() override;

    void OnSourceChanged(CSoundDataSource* iSource) override;
    void OnSourceDestroyed(CSoundDataSource* iSource) override;
    void Seek(uint32_t iOffset, int iOrigin) override;
    // Delivers 16-bit signed little-endian samples.
    uint32_t Read(void* oDestination, uint32_t iCount) override;
    void Close() override;

private:
    static size_t ReadCallback(void* oBuffer, size_t iSize, size_t iCount, void* iReader);
    static int SeekCallback(void* iReader, ogg_int64_t iOffset, int iOrigin);
    static int CloseCallback(void* iReader);
    static long TellCallback(void* iReader);
    // Drops the decoder; the caller holds the reader's lock.
    void CloseDecoder();
    // The decoded byte offset the decoder stands at.
    uint32_t DecoderPosition();

    OggVorbis_File mVf{};
    int32_t mFrameSize;
    uint32_t mCompressedPosition = 0;
    uint32_t mCompressedSize;
    bool mOpen = false;
};

} // namespace Engine
