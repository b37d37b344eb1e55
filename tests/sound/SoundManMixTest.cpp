// The sound manager on the real OpenAL device, its output written by OpenAL Soft's wave writer and read
// back: fades, the music volume and suspension change what is actually mixed. The sound clock is moved
// on with real time, as frames would.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "SoundDeviceKit.h"
#include "SoundManKit.h"
#include "platform/openal/OpenALSoundDevice.h"

namespace Engine::Test
{
namespace
{

constexpr double kLevel = 8000.0;

class SoundManMixTest : public CSoundManFixture
{
protected:
    std::unique_ptr<CSoundDevice> MakeDevice() override { return std::make_unique<COpenALSoundDevice>(); }
    void AddAssets(std::string& ioEntries) override
    {
        std::vector<uint8_t> tone = ToneWav(3.0, [](double) { return kLevel; });
        mDir.Write("game/Assets/tone.wav", std::string(tone.begin(), tone.end()));
        ioEntries += "<SOUND ID=\"tone\" path=\"tone.wav\"/>";
        // Streamed: one second of Ogg Vorbis is more than one buffer of decoded sound.
        mDir.Write("game/Assets/loop.ogg", OggTone(1, kMixRate, kMixRate));
        ioEntries += "<SOUND ID=\"loop\" path=\"loop.ogg\"/>";
    }
    // Frames of about 20 ms for iSeconds of real time, the sound clock moved on by the time that really
    // passed, as the engine's clock would, however busy the machine is.
    void Run(double iSeconds)
    {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point start = Clock::now();
        Clock::time_point last = start;
        while (std::chrono::duration<double>(Clock::now() - start).count() < iSeconds)
        {
            SleepMs(20);
            Clock::time_point now = Clock::now();
            double elapsed = std::chrono::duration<double>(now - last).count();
            // Whole milliseconds, as the hand-set clock counts; the rest waits for the next frame.
            double whole = std::floor(elapsed * 1000.0) / 1000.0;
            last += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(whole));
            Frame(whole);
        }
    }
    CSound* PlayTone(int32_t iChannel, const char* iData = "tone")
    {
        CSound* sound = mSounds->CreateSound();
        sound->mData.SetValue(iData);
        EXPECT_TRUE(mSounds->AddTemporarySound(sound));
        mSounds->Play(sound, iChannel);
        return sound;
    }
    // Closes the device, which completes the file, and reads the mix.
    SMix Close()
    {
        mSounds.reset();
        CSoundMan::SetInstance(nullptr);
        return ReadMix();
    }
};

TEST_F(SoundManMixTest, AFadeOutHalvesTheLevelAtItsMiddle)
{
    CSound* sound = PlayTone(1);
    const int32_t id = sound->GetId();
    Run(0.4);
    mSounds->FadeOut(sound, 1.0f);
    Run(1.2);
    EXPECT_EQ(mSounds->FindById(id), nullptr) << "stopped by its fade and gone";
    SMix mix = Close();
    size_t onset = mix.Onset(1000);
    ASSERT_LT(onset, mix.samples.size());
    // The fade starts 0.4 s in and lasts 1 s: full before, about half at 0.9 s, silent after 1.4 s.
    EXPECT_NEAR(mix.LevelAt(onset, 0.2), kLevel, kLevel * 0.1);
    EXPECT_NEAR(mix.LevelAt(onset, 0.9), kLevel / 2, kLevel * 0.15);
    EXPECT_LT(mix.LevelAt(onset, 1.6), kLevel * 0.05);
}

TEST_F(SoundManMixTest, TheMusicVolumeReachesOnlyTheMusicChannel)
{
    CSound* music = PlayTone(0);
    Run(0.4);
    mSounds->SetMusicVolume(0.5f);
    Run(0.4);
    mSounds->Stop(music);
    PlayTone(2);
    Run(0.4);
    SMix mix = Close();
    size_t onset = mix.Onset(1000);
    ASSERT_LT(onset, mix.samples.size());
    EXPECT_NEAR(mix.LevelAt(onset, 0.2), kLevel, kLevel * 0.1) << "the music at full volume";
    EXPECT_NEAR(mix.LevelAt(onset, 0.6), kLevel / 2, kLevel * 0.1) << "the music at half volume";
    EXPECT_NEAR(mix.LevelAt(onset, 1.0), kLevel, kLevel * 0.1) << "a sound is not touched by it";
}

TEST_F(SoundManMixTest, NothingSoundsWhileSuspended)
{
    PlayTone(1);
    Run(0.4);
    mSounds->SetSuspended(true);
    mTime->SetInactive(true);
    SleepMs(500);
    mTime->SetInactive(false);
    mSounds->SetSuspended(false);
    Run(0.4);
    SMix mix = Close();
    size_t onset = mix.Onset(1000);
    ASSERT_LT(onset, mix.samples.size());
    // About half a second of silence between two stretches of the tone.
    int32_t gap = mix.LongestGapMs(onset, mix.End(1000), 500);
    EXPECT_GT(gap, 350);
    EXPECT_LT(gap, 800);
    EXPECT_NEAR(mix.LevelAt(mix.End(1000), -0.2), kLevel, kLevel * 0.1) << "it sounds again afterwards";
}

TEST_F(SoundManMixTest, ALoopedOggKeepsPlayingPastItsLength)
{
    CSound* sound = mSounds->CreateSound();
    sound->mData.SetValue("loop");
    sound->mLoop.SetValue(true);
    ASSERT_FLOAT_EQ(sound->GetDuration(), 1.0f);
    ASSERT_TRUE(mSounds->AddLoadedSound(sound));
    mSounds->Play(sound, 1);
    Run(2.6);
    EXPECT_TRUE(sound->IsPlaying());
    SMix mix = Close();
    size_t onset = mix.Onset(1000);
    size_t end = mix.End(1000);
    ASSERT_LT(onset, end);
    EXPECT_GT(double(end - onset) / kMixRate, 2.3) << "more than twice its length";
    EXPECT_LT(mix.LongestGapMs(onset, end, 500), 30) << "no break where it wraps";
}

} // namespace
} // namespace Engine::Test
