#pragma once
// Sound files made in the tests: RIFF WAVE files assembled chunk by chunk, and Ogg Vorbis files encoded
// from a generated tone, so no sound file is ever checked in.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "OggVorbisEncoder.h"

namespace Engine::Test
{

inline void AppendLe(std::string& ioBytes, uint32_t iValue, int iBytes)
{
    for (int i = 0; i < iBytes; ++i)
        ioBytes += char(iValue >> (8 * i) & 0xFF);
}

// One RIFF chunk; an odd payload gets its pad byte. iSize overrides the size written in the header.
inline std::string WavChunk(const std::string& iTag, const std::string& iPayload, int64_t iSize = -1)
{
    std::string chunk = iTag.substr(0, 4);
    AppendLe(chunk, iSize < 0 ? uint32_t(iPayload.size()) : uint32_t(iSize), 4);
    chunk += iPayload;
    if (iPayload.size() % 2)
        chunk += '\0';
    return chunk;
}

// A "fmt " payload: 16 bytes, then iExtra (an extension) if given.
inline std::string WavFormat(uint32_t iTag, uint32_t iChannels, uint32_t iRate, uint32_t iBits,
                             const std::string& iExtra = std::string())
{
    std::string payload;
    uint32_t blockAlign = iChannels * (iBits / 8);
    AppendLe(payload, iTag, 2);
    AppendLe(payload, iChannels, 2);
    AppendLe(payload, iRate, 4);
    AppendLe(payload, iRate * blockAlign, 4);
    AppendLe(payload, blockAlign, 2);
    AppendLe(payload, iBits, 2);
    return payload + iExtra;
}

inline std::string WavFile(const std::string& iChunks)
{
    std::string file = "RIFF";
    AppendLe(file, uint32_t(iChunks.size() + 4), 4);
    return file + "WAVE" + iChunks;
}

// iCount bytes that differ from their neighbours, so a shifted copy never matches.
inline std::string PcmPattern(size_t iCount, uint32_t iSeed = 1)
{
    std::string bytes(iCount, '\0');
    uint32_t state = iSeed * 2654435761u + 12345u;
    for (char& byte : bytes)
    {
        state = state * 1103515245u + 12345u;
        byte = char(state >> 16);
    }
    return bytes;
}

// The plain PCM WAV file of iPcm.
inline std::string PcmWav(uint32_t iChannels, uint32_t iRate, uint32_t iBits, const std::string& iPcm)
{
    return WavFile(WavChunk("fmt ", WavFormat(1, iChannels, iRate, iBits)) + WavChunk("data", iPcm));
}

// An Ogg Vorbis file of iFrames frames: a rising tone, a different one on each channel. With iSmallPages
// every 1024 frames end a page, so a file cut short still holds whole pages of sound.
inline std::string OggTone(int iChannels, int iRate, long iFrames, float iQuality = 0.0f,
                           bool iSmallPages = false, int iSerial = 20240611)
{
    Tools::COggVorbisOptions options;
    options.channels = iChannels;
    options.rate = iRate;
    options.quality = iQuality;
    options.serial = iSerial;
    options.smallPages = iSmallPages;
    double phase = 0.0;
    return Tools::EncodeOggVorbis(options, iFrames,
                                  [&](long iFrame, int iChannel)
                                  {
                                      if (iChannel == 0)
                                          phase +=
                                              2.0 * M_PI * (220.0 + 200.0 * double(iFrame) / iRate) / iRate;
                                      return float(0.4 * std::sin(phase * (iChannel + 1)));
                                  });
}

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, most significant bit first, no inversion.
inline uint32_t OggCrc(const std::string& iPage)
{
    uint32_t crc = 0;
    for (char byte : iPage)
    {
        crc ^= uint32_t(uint8_t(byte)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// Moves every sound page of iFile iShift frames later (the header pages keep granule 0), with checksums
// that still match: the file then claims a length the decoder believes.
inline void ShiftGranules(std::string& ioFile, uint64_t iShift)
{
    std::vector<size_t> pages;
    for (size_t at = ioFile.find("OggS"); at != std::string::npos; at = ioFile.find("OggS", at + 4))
        pages.push_back(at);
    for (size_t i = 0; i < pages.size(); ++i)
    {
        size_t start = pages[i];
        size_t end = i + 1 < pages.size() ? pages[i + 1] : ioFile.size();
        uint64_t granule = 0;
        for (int b = 0; b < 8; ++b)
            granule |= uint64_t(uint8_t(ioFile[start + 6 + b])) << (8 * b);
        if (granule == 0)
            continue;
        granule += iShift;
        for (int b = 0; b < 8; ++b)
            ioFile[start + 6 + b] = char(granule >> (8 * b) & 0xFF);
        for (int b = 0; b < 4; ++b)
            ioFile[start + 22 + b] = '\0';
        uint32_t crc = OggCrc(ioFile.substr(start, end - start));
        for (int b = 0; b < 4; ++b)
            ioFile[start + 22 + b] = char(crc >> (8 * b) & 0xFF);
    }
}

} // namespace Engine::Test
