// Makes the demo's sounds from nothing but arithmetic, so no recording from elsewhere is needed:
//   MakeSound music OUT.ogg   a 16-second tune that loops seamlessly (Ogg Vorbis, 22 050 Hz mono)
//   MakeSound click OUT.wav   a short wooden click (PCM WAV, 22 050 Hz mono, 16-bit)
// The same command always writes the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "OggVorbisEncoder.h"

namespace
{

using namespace Engine;

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// A note: its start and length in beats, its pitch as a MIDI number.
struct CNote
{
    double beat;
    double length;
    int pitch;
};

double Frequency(int iPitch)
{
    return 440.0 * std::pow(2.0, (iPitch - 69) / 12.0);
}

// Eight bars of a calm tune over a bass line, 120 beats a minute: 32 beats, 16 seconds. Every note ends
// before the last beat, so the end meets the start without a click.
std::vector<float> Tune()
{
    const double secondsPerBeat = 0.5;
    const std::vector<CNote> melody = {
        {0, 1, 72},  {1, 1, 76},  {2, 2, 79},  {4, 1, 77},  {5, 1, 76},  {6, 2, 74},
        {8, 1, 72},  {9, 1, 74},  {10, 1, 76}, {11, 1, 79}, {12, 3, 77}, {16, 1, 76},
        {17, 1, 74}, {18, 2, 72}, {20, 1, 74}, {21, 1, 76}, {22, 2, 77}, {24, 1, 76},
        {25, 1, 74}, {26, 1, 71}, {27, 1, 74}, {28, 3, 72},
    };
    const std::vector<CNote> bass = {{0, 4, 48},  {4, 4, 53},  {8, 4, 45},  {12, 4, 55},
                                     {16, 4, 48}, {20, 4, 53}, {24, 4, 55}, {28, 3.5, 48}};
    const size_t frames = size_t(32 * secondsPerBeat * kRate);
    std::vector<float> samples(frames, 0.0f);
    auto play = [&](const CNote& iNote, double iLevel, int iHarmonics)
    {
        const size_t start = size_t(iNote.beat * secondsPerBeat * kRate);
        const size_t length = size_t(iNote.length * secondsPerBeat * kRate);
        const double frequency = Frequency(iNote.pitch);
        for (size_t i = 0; i < length && start + i < frames; ++i)
        {
            double t = double(i) / kRate;
            // A soft attack and a decay that reaches silence at the note's end.
            double envelope = std::min(1.0, t / 0.02) * std::pow(1.0 - double(i) / length, 1.5);
            double value = 0.0;
            for (int h = 1; h <= iHarmonics; ++h)
                value += std::sin(2.0 * kPi * frequency * h * t) / (h * h);
            samples[start + i] += float(iLevel * envelope * value);
        }
    };
    for (const CNote& note : melody)
        play(note, 0.30, 3);
    for (const CNote& note : bass)
        play(note, 0.22, 2);
    return samples;
}

// A burst of decaying noise through a resonance: a knock on wood, 60 ms.
std::vector<float> Click()
{
    std::vector<float> samples(size_t(0.06 * kRate));
    uint32_t state = 12345u;
    double resonance = 0.0, velocity = 0.0;
    const double omega = 2.0 * kPi * 900.0 / kRate;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        state = state * 1103515245u + 12345u;
        double noise =
            (double((state >> 16) & 0x7FFF) / 16383.5 - 1.0) * std::exp(-double(i) / (0.004 * kRate));
        // A damped oscillator driven by the noise.
        velocity += noise * 0.5 - omega * omega * resonance - 0.02 * velocity;
        resonance += velocity;
        samples[i] = float(std::clamp(0.25 * resonance, -0.95, 0.95));
    }
    return samples;
}

void AppendLe(std::string& ioBytes, uint32_t iValue, int iBytes)
{
    for (int i = 0; i < iBytes; ++i)
        ioBytes.push_back(char((iValue >> (8 * i)) & 0xFF));
}

std::string Wav(const std::vector<float>& iSamples)
{
    std::string pcm;
    for (float sample : iSamples)
        AppendLe(pcm, uint32_t(int16_t(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f))), 2);
    std::string file = "RIFF";
    AppendLe(file, uint32_t(36 + pcm.size()), 4);
    file += "WAVEfmt ";
    AppendLe(file, 16, 4);
    AppendLe(file, 1, 2);
    AppendLe(file, 1, 2);
    AppendLe(file, kRate, 4);
    AppendLe(file, kRate * 2, 4);
    AppendLe(file, 2, 2);
    AppendLe(file, 16, 2);
    file += "data";
    AppendLe(file, uint32_t(pcm.size()), 4);
    return file + pcm;
}

std::string Ogg(const std::vector<float>& iSamples)
{
    Tools::COggVorbisOptions options;
    options.rate = kRate;
    return Tools::EncodeOggVorbis(options, long(iSamples.size()),
                                  [&](long iFrame, int) { return iSamples[size_t(iFrame)]; });
}

} // namespace

int main(int iCount, char** iValues)
{
    if (iCount != 3 || (std::strcmp(iValues[1], "music") != 0 && std::strcmp(iValues[1], "click") != 0))
    {
        std::fprintf(stderr, "Usage: MakeSound music OUT.ogg | MakeSound click OUT.wav\n");
        return 2;
    }
    const bool music = std::strcmp(iValues[1], "music") == 0;
    const std::string bytes = music ? Ogg(Tune()) : Wav(Click());
    std::ofstream out(iValues[2], std::ios::binary);
    if (bytes.empty() || !out.write(bytes.data(), std::streamsize(bytes.size())))
    {
        std::fprintf(stderr, "MakeSound: could not write '%s'\n", iValues[2]);
        return 1;
    }
    std::printf("Wrote %s (%zu bytes)\n", iValues[2], bytes.size());
    return 0;
}
