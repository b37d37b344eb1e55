// What OpenAL samples actually mix: the wave writer's file is read back and the tones in it are checked
// for time, level, length and which part of the sound they came from.
#include <gtest/gtest.h>

#include <future>

#include "SoundDeviceKit.h"
#include "platform/openal/OpenALSoundDevice.h"
#include "platform/openal/OpenALSoundSample.h"
#include "platform/openal/SoundStreamBuffers.h"
#include "sound/SoundSamplePool.h"
#include "sound/SoundThread.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

using Clock = std::chrono::steady_clock;

double SecondsBetween(Clock::time_point iFrom, Clock::time_point iTo)
{
    return std::chrono::duration<double>(iTo - iFrom).count();
}

// Levels 3000, 4000, ... one per tenth of a second: each part of a long sound can be told apart.
double RampLevel(size_t iStep)
{
    // The longest ramp here has 25 steps and ends at 3000 + 24 * 1000 = 27000, which still fits a
    // 16-bit sample.
    return 3000.0 + 1000.0 * double(iStep);
}
std::vector<double> RampLevels(size_t iSteps)
{
    std::vector<double> levels;
    for (size_t i = 0; i < iSteps; ++i)
        levels.push_back(RampLevel(i));
    return levels;
}

// Opens a fresh device for each test, so each mix starts empty. A test plays in real time, calls
// Close and only then looks at the result, because the written file is complete once the device is
// gone.
class SoundSampleMixTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The writer's time zero lies somewhere within Init, so the moments before and after it
        // bracket the unknown start.
        mBeforeOpen = Clock::now();
        mDevice = std::make_unique<COpenALSoundDevice>();
        ASSERT_TRUE(mDevice->Init());
        mAfterOpen = Clock::now();
    }

    // Takes a sample from the device's pool and gives it a source at full gain. The test keeps the
    // source alive while the sample uses it, and must not touch the sample after Close has
    // destroyed the device.
    COpenALSoundSample* Lend(CSoundDataSource* iSource)
    {
        auto* sample = static_cast<COpenALSoundSample*>(mDevice->GetPool()->Acquire(1));
        sample->SetSource(iSource);
        sample->SetGain(1.0f);
        return sample;
    }

    // Closes the device, which completes the file, and reads it.
    SMix Close()
    {
        mDevice.reset();
        SMix mix = ReadMix();
        EXPECT_EQ(mix.rate, kMixRate);
        EXPECT_EQ(mix.channels, 1);
        return mix;
    }

    // Checks that [iOrigin + iFrom s, ...) holds the given levels, one per iStep seconds, measured in the
    // middle of each step.
    static void ExpectLevels(const SMix& iMix, size_t iOrigin, double iFrom, double iStep,
                             const std::vector<double>& iLevels, const char* iWhat)
    {
        for (size_t i = 0; i < iLevels.size(); ++i)
        {
            // With a step of 0.1 s, step 3 is measured at 0.3 + 0.05 - 0.005 = 0.345 s, well away
            // from both level changes.
            double at = iFrom + iStep * double(i) + iStep / 2 - 0.005;
            // Two percent of the loudest ramp level is 540, less than the 1000 between
            // neighbouring steps, so a step in the wrong place cannot pass.
            EXPECT_NEAR(iMix.LevelAt(iOrigin, at), iLevels[i], iLevels[i] * 0.02)
                << iWhat << ": step " << i << " at " << at << " s after the start";
        }
    }

    Clock::time_point mBeforeOpen, mAfterOpen;
    std::unique_ptr<COpenALSoundDevice> mDevice;
};

TEST_F(SoundSampleMixTest, ToneAppearsAtTheTimeOfPlayWithItsLevelAndLength)
{
    auto source = OpenSource(ToneWav(0.3, [](double) { return 16000.0; }));
    COpenALSoundSample* sample = Lend(source.get());
    EXPECT_FALSE(sample->IsStreaming());
    // Some silence comes first, so that the onset tells when Play was called and not merely where
    // the file begins.
    SleepMs(200);
    Clock::time_point played = Clock::now();
    sample->Play();
    SleepMs(500);
    SMix mix = Close();

    size_t onset = mix.Onset();
    ASSERT_LT(onset, mix.samples.size()) << "nothing was mixed";
    // The writer's clock starts while the device opens; the mixer works in periods of 256 frames.
    double earliest = SecondsBetween(mAfterOpen, played) - 0.012;
    // The onset in the file is the time of Play minus the writer's time zero. Counting from the
    // end of the opening gives the smallest value and from its beginning the largest, with 0.1 s
    // more for the mixer to start the sound.
    double latest = SecondsBetween(mBeforeOpen, played) + 0.1;
    EXPECT_GE(double(onset) / kMixRate, earliest);
    EXPECT_LE(double(onset) / kMixRate, latest);
    EXPECT_NEAR(mix.LevelAt(onset, 0.05), 16000, 320);
    EXPECT_NEAR(mix.LevelAt(onset, 0.25), 16000, 320);
    EXPECT_NEAR(double(mix.End() - onset) / kMixRate, 0.3, 0.002);
    EXPECT_EQ(mix.Onset(200, mix.End()), mix.samples.size()) << "nothing after the tone";
}

TEST_F(SoundSampleMixTest, SampleAndListenerGainScaleTheLevel)
{
    struct SCase
    {
        float sampleGain, listenerGain;
        double level;
    };
    // The two gains multiply: 16000 * 0.5 * 0.5 = 4000.
    const std::vector<SCase> cases = {
        {1.0f, 1.0f, 16000}, {0.5f, 1.0f, 8000}, {1.0f, 0.5f, 8000}, {0.5f, 0.5f, 4000}};
    auto source = OpenSource(ToneWav(0.15, [](double) { return 16000.0; }));
    COpenALSoundSample* sample = Lend(source.get());
    for (const SCase& c : cases)
    {
        sample->SetGain(c.sampleGain);
        mDevice->SetListenerGain(c.listenerGain);
        sample->Seek(0.0f);
        sample->Play();
        // Twice the length of the tone, which leaves about 0.15 s of silence between one case and
        // the next.
        SleepMs(300);
    }
    SMix mix = Close();
    size_t from = 0;
    for (const SCase& c : cases)
    {
        size_t onset = mix.Onset(200, from);
        ASSERT_LT(onset, mix.samples.size());
        EXPECT_NEAR(mix.LevelAt(onset, 0.07), c.level, c.level * 0.02)
            << "sample gain " << c.sampleGain << ", listener gain " << c.listenerGain;
        // The next search starts 0.2 s after this onset, behind the end of the 0.15 s tone and
        // ahead of the next one at about 0.3 s.
        from = onset + size_t(0.2 * kMixRate);
    }
}

TEST_F(SoundSampleMixTest, SoundsLongerThanOneBufferStream)
{
    struct SCase
    {
        int32_t bits;
        uint32_t bytes;
        bool streams;
    };
    // Sound that fills one buffer exactly is held whole; one sample more makes it stream. That is
    // one byte at 8 bits and two bytes at 16 bits.
    const std::vector<SCase> cases = {{8, kBufferBytes, false},
                                      {8, kBufferBytes + 1, true},
                                      {16, kBufferBytes, false},
                                      {16, kBufferBytes + 2, true}};
    for (const SCase& c : cases)
    {
        auto source = OpenSource(MakeWav(1, c.bits, kMixRate, std::vector<uint8_t>(c.bytes, 0x80)));
        COpenALSoundSample* sample = Lend(source.get());
        EXPECT_EQ(sample->IsStreaming(), c.streams) << c.bits << "-bit, " << c.bytes << " bytes";
        // The source is destroyed at the end of this round while the sample returns to the pool
        // for reuse, so the two must be parted first.
        sample->SetSource(nullptr);
        mDevice->GetPool()->Release(sample);
    }
}

TEST_F(SoundSampleMixTest, WholeBufferSoundStartsWhereItWasSought)
{
    auto source = OpenSource(ToneWav(1.0, Steps(0.25, {4000, 8000, 12000, 16000})));
    COpenALSoundSample* sample = Lend(source.get());
    ASSERT_FALSE(sample->IsStreaming());
    // Half a second skips the first two quarters, which leaves 12000 and 16000 and a length of 0.5
    // s.
    sample->Seek(0.5f);
    sample->Play();
    SleepMs(700);
    SMix mix = Close();
    size_t onset = mix.Onset();
    ASSERT_LT(onset, mix.samples.size());
    ExpectLevels(mix, onset, 0.0, 0.25, {12000, 16000}, "sought to 0.5 s");
    EXPECT_NEAR(double(mix.End() - onset) / kMixRate, 0.5, 0.002);
}

TEST_F(SoundSampleMixTest, SeekingAPlayingWholeBufferSoundJumps)
{
    auto source = OpenSource(ToneWav(1.0, Steps(0.25, {4000, 8000, 12000, 16000})));
    COpenALSoundSample* sample = Lend(source.get());
    Clock::time_point played = Clock::now();
    sample->Play();
    SleepMs(300);
    // Sleeping may take longer than asked, so the real moment of the seek is noted for the
    // expected length.
    Clock::time_point sought = Clock::now();
    sample->Seek(0.75f);
    SleepMs(450);
    SMix mix = Close();
    size_t onset = mix.Onset();
    size_t end = mix.End();
    ASSERT_LT(onset, end);
    EXPECT_NEAR(mix.LevelAt(onset, 0.1), 4000, 80);
    // The last quarter, and only it, follows the seek.
    EXPECT_NEAR(mix.LevelAt(end, -0.2), 16000, 320);
    // About 0.3 s before the seek plus the last quarter of 0.25 s gives some 0.55 s in all.
    EXPECT_NEAR(double(end - onset) / kMixRate, SecondsBetween(played, sought) + 0.25, 0.03);
    EXPECT_EQ(mix.LongestGapMs(onset, end, 1000), 0);
}

// 2.5 s: more than the two buffers queued at the start, so the sound thread must refill.
constexpr double kLongSeconds = 2.5;
// Must agree with the length above: 25 steps of 0.1 s make 2.5 s.
constexpr size_t kLongSteps = 25;

TEST_F(SoundSampleMixTest, StreamedSoundPlaysItsWholeLengthInOrder)
{
    auto source = OpenSource(ToneWav(kLongSeconds, Steps(0.1, RampLevels(kLongSteps))));
    COpenALSoundSample* sample = Lend(source.get());
    ASSERT_TRUE(sample->IsStreaming());
    sample->Play();
    // Play has queued the first two buffers by itself; from here the sound thread refills them
    // until the data ends.
    mDevice->GetThread()->Add(sample);
    SleepMs(int(kLongSeconds * 1000) + 700);
    EXPECT_FALSE(mDevice->GetThread()->Contains(sample)) << "a finished stream leaves the sound thread";
    EXPECT_FALSE(sample->IsPlaying());
    SMix mix = Close();
    size_t onset = mix.Onset();
    size_t end = mix.End();
    ASSERT_LT(onset, end);
    EXPECT_NEAR(double(end - onset) / kMixRate, kLongSeconds, 0.002);
    // A buffer repeated, dropped or queued out of order would put a wrong level at some step, even
    // if the total length were right.
    ExpectLevels(mix, onset, 0.0, 0.1, RampLevels(kLongSteps), "streamed");
    EXPECT_EQ(mix.LongestGapMs(onset, end, 1000), 0);
}

TEST_F(SoundSampleMixTest, LoopedStreamWrapsToItsStartAndKeepsPlaying)
{
    const double seconds = 1.5;
    auto source = OpenSource(ToneWav(seconds, Steps(0.1, RampLevels(15))));
    COpenALSoundSample* sample = Lend(source.get());
    ASSERT_TRUE(sample->IsStreaming());
    sample->SetLooping(true);
    sample->Play();
    mDevice->GetThread()->Add(sample);
    // Two whole rounds of 1.5 s and 0.7 s of a third, so the data wraps twice.
    SleepMs(3700);
    EXPECT_TRUE(sample->IsPlaying());
    EXPECT_TRUE(mDevice->GetThread()->Contains(sample));
    // A looping stream does not finish and leave the sound thread on its own, so it is taken off
    // before the stop; no refill can then come in between.
    mDevice->GetThread()->Remove(sample);
    sample->Stop();
    SMix mix = Close();
    size_t onset = mix.Onset();
    size_t end = mix.End();
    ASSERT_LT(onset, end);
    EXPECT_GT(double(end - onset) / kMixRate, 3.5);
    ExpectLevels(mix, onset, 0.0, 0.1, RampLevels(15), "first round");
    ExpectLevels(mix, onset, seconds, 0.1, RampLevels(15), "second round");
    EXPECT_EQ(mix.LongestGapMs(onset, end, 1000), 0) << "the wrap is seamless";
}

TEST_F(SoundSampleMixTest, StreamStartsWhereItWasSought)
{
    auto source = OpenSource(ToneWav(kLongSeconds, Steps(0.1, RampLevels(kLongSteps))));
    COpenALSoundSample* sample = Lend(source.get());
    // 1.2 s is the start of step 12, so the first level heard is 15000 and 13 steps, or 1.3 s,
    // remain.
    sample->Seek(1.2f);
    sample->Play();
    mDevice->GetThread()->Add(sample);
    SleepMs(1700);
    SMix mix = Close();
    size_t onset = mix.Onset();
    ASSERT_LT(onset, mix.samples.size());
    std::vector<double> levels = RampLevels(kLongSteps);
    std::vector<double> rest(levels.begin() + 12, levels.end());
    ExpectLevels(mix, onset, 0.0, 0.1, rest, "sought to 1.2 s");
    EXPECT_NEAR(double(mix.End() - onset) / kMixRate, kLongSeconds - 1.2, 0.002);
}

TEST_F(SoundSampleMixTest, SeekingAPlayingStreamRestartsThere)
{
    auto source = OpenSource(ToneWav(kLongSeconds, Steps(0.1, RampLevels(kLongSteps))));
    COpenALSoundSample* sample = Lend(source.get());
    Clock::time_point played = Clock::now();
    sample->Play();
    mDevice->GetThread()->Add(sample);
    SleepMs(300);
    Clock::time_point sought = Clock::now();
    // What is already queued belongs to the old position and has to be thrown away; otherwise it
    // would be heard before the part at 2 s.
    sample->Seek(2.0f);
    SleepMs(800);
    SMix mix = Close();
    size_t onset = mix.Onset();
    size_t end = mix.End();
    ASSERT_LT(onset, end);
    // The start is still the first step, at 3000. The part after the seek is located from the end
    // of the mix, because the moment of the seek is known only roughly: steps 20 to 22 must read
    // 23000, 24000 and 25000.
    EXPECT_NEAR(mix.LevelAt(onset, 0.05), RampLevel(0), RampLevel(0) * 0.02);
    // The last half second of the sound follows the seek, then nothing.
    ExpectLevels(mix, end - size_t(0.5 * kMixRate), 0.0, 0.1, {RampLevel(20), RampLevel(21), RampLevel(22)},
                 "after the seek to 2 s");
    // About 0.3 s before the seek and the remaining 2.5 - 2.0 = 0.5 s after it.
    EXPECT_NEAR(double(end - onset) / kMixRate, SecondsBetween(played, sought) + 0.5, 0.03);
    EXPECT_EQ(mix.LongestGapMs(onset, end, 1000), 0);
}

TEST_F(SoundSampleMixTest, PlaysNothingOfAnEarlierSoundWhenItsOwnDataCannotPlay)
{
    auto tone = OpenSource(ToneWav(0.3, [](double) { return 16000.0; }));
    auto longTone = OpenSource(ToneWav(kLongSeconds, [](double) { return 16000.0; }));
    // 24-bit PCM loads, but OpenAL takes only 8 and 16 bits: the buffers keep the tone played before.
    auto deep = OpenSource(MakeWav(1, 24, kMixRate, std::vector<uint8_t>(3 * 4800, 0x40)));
    auto deepLong = OpenSource(MakeWav(1, 24, kMixRate, std::vector<uint8_t>(3 * 96000, 0x40)));
    COpenALSoundSample* sample = Lend(tone.get());
    Clock::time_point first = Clock::now();
    sample->Play();
    SleepMs(400);
    sample->Stop();
    sample->SetSource(deep.get());
    sample->Play();
    SleepMs(300);
    // A sample without any source must stay silent as well, although a tone was played through it
    // before.
    sample->SetSource(nullptr);
    sample->Play();
    SleepMs(300);
    Clock::time_point second = Clock::now();
    sample->SetSource(longTone.get());
    ASSERT_TRUE(sample->IsStreaming());
    sample->Play();
    // Stopped with most of the 2.5 s still unplayed, so leftover data would be there to be heard
    // if the next Play started it.
    SleepMs(200);
    sample->Stop();
    Clock::time_point secondStop = Clock::now();
    sample->SetSource(deepLong.get());
    sample->Play();
    SleepMs(300);
    SMix mix = Close();

    size_t onset = mix.Onset();
    ASSERT_LT(onset, mix.samples.size());
    size_t firstEnd = onset + size_t(0.3 * kMixRate);
    EXPECT_EQ(mix.Peak(firstEnd, 10), 0) << "the first tone ends after 0.3 s";
    // Silence until the long tone, which is heard only while it plays.
    size_t next = mix.Onset(200, firstEnd);
    ASSERT_LT(next, mix.samples.size());
    // The waits in between add up to 0.4 + 0.3 + 0.3 = 1.0 s; a tone replayed by either silent
    // Play would bring this onset forward.
    EXPECT_NEAR(double(next - onset) / kMixRate, SecondsBetween(first, second), 0.03);
    // The long tone lasts about 0.2 s. Anything mixed after its stop would move the end of the mix
    // back and lengthen it.
    EXPECT_NEAR(double(mix.End() - next) / kMixRate, SecondsBetween(second, secondStop), 0.03);
}

TEST_F(SoundSampleMixTest, UnqueueGivesUpOnBuffersOpenALKeepsAndTheStreamRecovers)
{
    auto source = OpenSource(ToneWav(kLongSeconds, [](double) { return 16000.0; }));
    COpenALSoundSample* sample = Lend(source.get());
    // The sample is not given to the sound thread yet, so the two queued buffers stay as they are
    // until Unqueue is tried.
    sample->Play();
    CSoundStreamBuffers& stream = sample->GetStream();
    ASSERT_EQ(stream.GetQueuedCount(), 2u);
    // Neither buffer has played yet: OpenAL refuses to give them back.
    auto unqueued = std::async(std::launch::async,
                               [&]
                               {
                                   // The device lock is held around Unqueue, and taken on the
                                   // thread that makes the call.
                                   std::lock_guard<CCountedLock> lock(mDevice->GetDeviceLock());
                                   stream.Unqueue(2);
                               });
    // Once the result is ready the other thread is done with the stream, so its count can be read
    // here.
    ASSERT_EQ(unqueued.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "the wait is bounded";
    EXPECT_EQ(stream.GetQueuedCount(), 0u);
    // Still playing as far as the sample knows: the seek restarts it from the start.
    sample->Seek(0.0f);
    // The restart fills and queues two buffers again, the same as a first Play, although the count
    // had dropped to zero.
    EXPECT_EQ(stream.GetQueuedCount(), 2u);
    mDevice->GetThread()->Add(sample);
    SleepMs(400);
    EXPECT_TRUE(sample->IsPlaying());
    mDevice->GetThread()->Remove(sample);
    sample->Stop();
    SMix mix = Close();
    size_t onset = mix.Onset();
    ASSERT_LT(onset, mix.samples.size());
    // The last tenth of a second before the stop is loud, so the stream was still running some 0.4
    // s after the restart and did not just play out a remnant.
    EXPECT_NEAR(mix.Peak(mix.End() - kMixRate / 10, kMixRate / 10), 16000, 320) << "it plays after the reset";
}

} // namespace
} // namespace Engine::Test
