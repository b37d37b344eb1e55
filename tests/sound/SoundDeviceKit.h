#pragma once
// What the sound device tests share: OpenAL Soft writing its mix to a WAV file instead of a sound card,
// generated PCM sounds opened through real data sources, and readings of the written mix.
//
// OpenAL Soft reads its configuration once per process, so the wave writer is chosen while the test
// program starts, before any device opens. Every device of the program then writes the same file, which
// is complete once that device is closed.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sound/SoundDataSource.h"
#include "sound/SoundSampleHolder.h"
#include "storage/MemoryStream.h"
#include "support/TempDir.h"

namespace Engine::Test
{

constexpr int32_t kMixRate = 48000;
// 1 kHz: a whole number of samples per period, and a peak every period that lands on a sample.
constexpr int32_t kToneHz = 1000;
constexpr int32_t kSamplesPerMs = kMixRate / 1000;
constexpr uint32_t kBufferBytes = 0x18000;

class CWaveWriterSetup
{
public:
    CWaveWriterSetup()
    {
        mOutput = mFolder / "out.wav";
        std::string config = mFolder / "alsoft.conf";
        // Mono 16-bit at the sounds' own rate: a mono sound reaches the file sample for sample.
        std::ofstream(config) << "[general]\n"
                                 "drivers=wave\n"
                                 "channels=mono\n"
                                 "sample-type=int16\n"
                                 "frequency=48000\n"
                                 "period_size=256\n"
                                 "dither=false\n"
                                 "output-limiter=false\n"
                                 "[wave]\n"
                                 "file="
                              << mOutput << "\n";
        setenv("ALSOFT_CONF", config.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    const std::string& Output() const { return mOutput; }

private:
    CTempDir mFolder;
    std::string mOutput;
};

inline CWaveWriterSetup gWaveWriter;

// A RIFF/WAVE file with one "fmt " chunk for integer PCM and the given payload.
inline std::vector<uint8_t> MakeWav(int32_t iChannels, int32_t iBits, int32_t iRate,
                                    const std::vector<uint8_t>& iPcm)
{
    std::vector<uint8_t> file;
    file.reserve(46 + iPcm.size());
    auto put = [&file](uint32_t iValue, int iBytes)
    {
        for (int i = 0; i < iBytes; ++i)
            file.push_back(uint8_t(iValue >> (8 * i)));
    };
    auto tag = [&file](const char* iTag)
    {
        for (int i = 0; i < 4; ++i)
            file.push_back(uint8_t(iTag[i]));
    };
    uint32_t blockAlign = uint32_t(iChannels * iBits / 8);
    tag("RIFF");
    put(uint32_t(36 + iPcm.size() + (iPcm.size() & 1)), 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);
    put(uint32_t(iChannels), 2);
    put(uint32_t(iRate), 4);
    put(uint32_t(iRate) * blockAlign, 4);
    put(blockAlign, 2);
    put(uint32_t(iBits), 2);
    tag("data");
    put(uint32_t(iPcm.size()), 4);
    file.insert(file.end(), iPcm.begin(), iPcm.end());
    if (iPcm.size() & 1)
        file.push_back(0);
    return file;
}

// iSeconds of a 1 kHz sine at 48 kHz, mono 16-bit, whose peak at time t is iLevel(t).
inline std::vector<uint8_t> TonePcm(double iSeconds, const std::function<double(double)>& iLevel)
{
    size_t count = size_t(std::lround(iSeconds * kMixRate));
    std::vector<uint8_t> pcm(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        double t = double(i) / kMixRate;
        auto value = int16_t(std::lround(iLevel(t) * std::sin(2.0 * M_PI * kToneHz * t)));
        pcm[2 * i] = uint8_t(uint16_t(value) & 0xff);
        pcm[2 * i + 1] = uint8_t(uint16_t(value) >> 8);
    }
    return pcm;
}

inline std::vector<uint8_t> ToneWav(double iSeconds, const std::function<double(double)>& iLevel)
{
    return MakeWav(1, 16, kMixRate, TonePcm(iSeconds, iLevel));
}

// A level that steps every iStep seconds through iLevels, so the mix shows which part of a sound played.
inline std::function<double(double)> Steps(double iStep, std::vector<double> iLevels)
{
    return [iStep, iLevels](double iTime)
    {
        size_t index = std::min(size_t(iTime / iStep), iLevels.size() - 1);
        return iLevels[index];
    };
}

// A data source opened from file bytes, as the sound resource would hold it.
inline std::unique_ptr<CSoundDataSource> OpenSource(const std::vector<uint8_t>& iFile)
{
    CMemoryStream stream(1024, iFile.data(), uint32_t(iFile.size()));
    auto source = std::make_unique<CSoundDataSource>();
    EXPECT_TRUE(source->Open(stream)) << source->GetError();
    return source;
}

inline std::unique_ptr<CSoundDataSource> OpenSource(const std::string& iFile)
{
    return OpenSource(std::vector<uint8_t>(iFile.begin(), iFile.end()));
}

inline void SleepMs(int iMilliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(iMilliseconds));
}

// The first channel of the mix the wave writer wrote.
struct SMix
{
    int32_t rate = 0;
    int32_t channels = 0;
    std::vector<int16_t> samples;

    double Seconds() const { return double(samples.size()) / std::max(rate, 1); }
    // The loudest sample in [iFrom, iFrom + iCount).
    int32_t Peak(size_t iFrom, size_t iCount) const
    {
        int32_t peak = 0;
        for (size_t i = iFrom; i < std::min(samples.size(), iFrom + iCount); ++i)
            peak = std::max(peak, std::abs(int32_t(samples[i])));
        return peak;
    }
    // The peak of the 10 ms starting iSeconds after iOrigin.
    int32_t LevelAt(size_t iOrigin, double iSeconds) const
    {
        return Peak(iOrigin + size_t(std::lround(iSeconds * rate)), size_t(rate / 100));
    }
    // The first sample louder than iThreshold at or after iFrom; the size when there is none.
    size_t Onset(int32_t iThreshold = 200, size_t iFrom = 0) const
    {
        for (size_t i = iFrom; i < samples.size(); ++i)
            if (std::abs(int32_t(samples[i])) > iThreshold)
                return i;
        return samples.size();
    }
    // Where the sound ends: the last sample louder than iThreshold, plus one; 0 when all is quiet.
    size_t End(int32_t iThreshold = 200) const
    {
        for (size_t i = samples.size(); i > 0; --i)
            if (std::abs(int32_t(samples[i - 1])) > iThreshold)
                return i;
        return 0;
    }
    // The longest run of 1 ms windows in [iFrom, iTo) whose peak stays under iThreshold, in ms: a gap.
    int32_t LongestGapMs(size_t iFrom, size_t iTo, int32_t iThreshold) const
    {
        int32_t longest = 0, run = 0;
        for (size_t i = iFrom; i + kSamplesPerMs <= std::min(iTo, samples.size()); i += kSamplesPerMs)
        {
            run = Peak(i, kSamplesPerMs) < iThreshold ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        return longest;
    }
};

inline SMix ReadMix(const std::string& iPath = gWaveWriter.Output())
{
    SMix mix;
    std::ifstream file(iPath, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto u32 = [&bytes](size_t iAt)
    {
        return uint32_t(bytes[iAt]) | uint32_t(bytes[iAt + 1]) << 8 | uint32_t(bytes[iAt + 2]) << 16 |
               uint32_t(bytes[iAt + 3]) << 24;
    };
    auto u16 = [&bytes](size_t iAt) { return uint32_t(bytes[iAt]) | uint32_t(bytes[iAt + 1]) << 8; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0)
        return mix;
    int32_t bits = 0;
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        // The writer leaves the sizes open until the device closes; take what is there.
        size_t available = std::min<size_t>(size, bytes.size() - body);
        if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && available >= 16)
        {
            mix.channels = int32_t(u16(body + 2));
            mix.rate = int32_t(u32(body + 4));
            bits = int32_t(u16(body + 14));
        }
        else if (std::memcmp(&bytes[at], "data", 4) == 0 && bits == 16 && mix.channels > 0)
        {
            size_t frames = available / (2 * size_t(mix.channels));
            for (size_t f = 0; f < frames; ++f)
                mix.samples.push_back(int16_t(u16(body + f * 2 * size_t(mix.channels))));
        }
        at = body + size + (size & 1);
    }
    return mix;
}

// Stands in for a sound that borrows samples: notes every sample the pool took from it.
class CFakeHolder : public ISoundSampleHolder
{
public:
    void OnSampleLost(CSoundSample* iSample) override
    {
        mLost.push_back(iSample);
        if (mOnLost)
            mOnLost(iSample);
    }
    std::vector<CSoundSample*> mLost;
    std::function<void(CSoundSample*)> mOnLost;
};

} // namespace Engine::Test
