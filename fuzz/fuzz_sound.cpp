// Sound files: WAV (RIFF chunks, the format, the PCM) and Ogg Vorbis (probed for format and length, then
// decoded by a reader) opened into a data source; a reader then seeks and reads a few times.

#include "FuzzKit.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceReader.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    CSoundDataSource source;
    if (!source.Open(*stream))
        return 0;
    const uint32_t total = source.GetDecodedSize();
    const int32_t frame = source.GetBlockAlign();
    if (frame <= 0 || source.GetChannels() > 2 || total == 0 || total % uint32_t(frame) != 0)
        __builtin_trap();
    std::unique_ptr<CSoundDataSourceReader> reader = source.CreateReader();
    if (!reader)
        __builtin_trap();
    // Places picked from the input itself, so the fuzzer can steer them.
    uint32_t seed = 0;
    for (size_t i = 0; i < iSize && i < 64; ++i)
        seed = seed * 31 + iData[iSize - 1 - i];
    static uint8_t buffer[8192];
    const struct
    {
        uint32_t offset;
        int origin;
    } steps[] = {{0, CSoundDataSourceReader::OriginStart},
                 {seed % (total + 1), CSoundDataSourceReader::OriginStart},
                 {seed >> 8, CSoundDataSourceReader::OriginCurrent},
                 {seed % 4096, CSoundDataSourceReader::OriginEnd},
                 {total, CSoundDataSourceReader::OriginStart}};
    // A WAV reader stays within the sound. An Ogg reader reports where the decoder stands, which in a
    // file whose pages claim less sound than they hold can lie past the claimed length.
    const bool wav = iSize >= 4 && iData[0] == 'R';
    for (const auto& step : steps)
    {
        reader->Seek(step.offset, step.origin);
        if (wav && reader->GetPosition() > total)
            __builtin_trap();
        for (int i = 0; i < 3; ++i)
            if (reader->Read(buffer, sizeof(buffer)) > sizeof(buffer))
                __builtin_trap();
    }
    source.BytePosition(double(seed) / 1000.0);
    return 0;
}
