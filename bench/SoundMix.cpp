// Cost of streaming: 32 voices of looping streamed sound (Ogg Vorbis, and the same as WAV) mixed by
// OpenAL Soft's null output for a few seconds of audio, refilled by the engine's sound thread. Reported as
// the sound thread's processor time per second of audio, beside a floor: the same amount of PCM decoded
// (Ogg) or copied (WAV) by a plain loop over a reader on this thread, in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/openal/OpenALSoundDevice.h"
#include "sound/SoundDataKit.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceReader.h"
#include "sound/SoundSample.h"
#include "sound/SoundSamplePool.h"
#include "sound/SoundThread.h"
#include "storage/MemoryStream.h"

namespace
{

using namespace Engine;

constexpr int32_t kVoices = 32;
constexpr double kAudioSeconds = 5.0;
constexpr int kRate = 44100;
constexpr long kSoundFrames = kRate * 4;

// The standard device with twice its voices.
class CWideSoundDevice : public COpenALSoundDevice
{
public:
    CWideSoundDevice() { mSampleCount = kVoices; }
};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

std::string SoundFile(const std::string& iKind)
{
    if (iKind == "ogg")
        return Test::OggTone(2, kRate, kSoundFrames, 0.3f);
    std::string pcm(size_t(kSoundFrames) * 4, '\0');
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = char((i * 7) >> 3);
    return Test::PcmWav(2, kRate, 16, pcm);
}

std::map<std::string, std::pair<double, double>> gResults;

void SoundMix(benchmark::State& ioState, const std::string& iKind)
{
    std::string file = SoundFile(iKind);
    CMemoryStream stream(1024, file.data(), uint32_t(file.size()));
    CSoundDataSource source;
    if (!source.Open(stream))
    {
        ioState.SkipWithError(("no sound: " + source.GetError()).c_str());
        return;
    }
    double threadPerAudioSecond = 0.0, floorPerAudioSecond = 0.0;
    for (auto _ : ioState)
    {
        auto device = std::make_unique<CWideSoundDevice>();
        if (!device->Init())
        {
            ioState.SkipWithError("no OpenAL output");
            return;
        }
        std::vector<CSoundSample*> voices;
        for (int32_t i = 0; i < kVoices; ++i)
        {
            CSoundSample* sample = device->GetPool()->Acquire(1);
            sample->SetSource(&source);
            sample->SetLooping(true);
            sample->SetGain(1.0f / kVoices);
            // Spread over the sound, so the voices do not refill in the same pass.
            sample->Seek(float(i) * 0.11f);
            sample->Play();
            device->GetThread()->Add(sample);
            voices.push_back(sample);
        }
        double busyBefore = device->GetThread()->GetBusySeconds();
        auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::duration<double>(kAudioSeconds));
        double audio = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        threadPerAudioSecond = (device->GetThread()->GetBusySeconds() - busyBefore) / audio;
        device.reset();

        // The floor: the bytes those voices played, through one reader in a plain loop.
        auto reader = source.CreateReader();
        std::vector<uint8_t> buffer(0x18000);
        uint64_t wanted = uint64_t(double(kVoices) * audio * kRate * 4);
        double before = ThreadCpuSeconds();
        for (uint64_t done = 0; done < wanted;)
        {
            uint32_t count = reader->Read(buffer.data(), uint32_t(buffer.size()));
            if (count == 0)
            {
                reader->Seek(0, CSoundDataSourceReader::OriginStart);
                continue;
            }
            benchmark::DoNotOptimize(buffer.data());
            done += count;
        }
        floorPerAudioSecond = (ThreadCpuSeconds() - before) / audio;
    }
    ioState.counters["thread_cpu_per_audio_s"] = threadPerAudioSecond;
    ioState.counters["floor_cpu_per_audio_s"] = floorPerAudioSecond;
    ioState.counters["ratio"] = floorPerAudioSecond > 0 ? threadPerAudioSecond / floorPerAudioSecond : 0.0;
    gResults[iKind] = {threadPerAudioSecond, floorPerAudioSecond};
}

} // namespace

int main(int argc, char** argv)
{
    // Mixed into nothing unless the caller chose an output.
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const char* kind : {"ogg", "wav"})
        benchmark::RegisterBenchmark((std::string("SoundMix/32 voices/") + kind).c_str(),
                                     [kind](benchmark::State& ioState) { SoundMix(ioState, kind); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const auto& [kind, result] : gResults)
        std::printf(
            "%s, %d voices: sound thread %.2f%% of a core per second of audio, floor %.2f%%: %.2f times "
            "the floor\n",
            kind.c_str(), kVoices, result.first * 100.0, result.second * 100.0,
            result.second > 0 ? result.first / result.second : 0.0);
    return 0;
}
