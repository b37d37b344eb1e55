// The device: the null device's behaviour, the choice between OpenAL and the null device, and the
// device's set of samples, pool and thread over their lifetime.
#include <gtest/gtest.h>

#include "SoundDeviceKit.h"
#include "platform/openal/OpenALSoundDevice.h"
#include "platform/openal/OpenALSoundSample.h"
#include "sound/NullSoundDevice.h"
#include "sound/NullSoundSample.h"
#include "sound/SoundSample.h"
#include "sound/SoundSamplePool.h"
#include "sound/SoundThread.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// Waits up to iLimitMs for iDone.
bool WaitFor(const std::function<bool()>& iDone, int iLimitMs = 5000)
{
    // A steady clock keeps the limit right even if the system time is changed during the wait.
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(iLimitMs);
    // The condition is tested before the deadline, so one that already holds returns true without
    // sleeping, even with a limit of zero.
    while (!iDone())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;
        SleepMs(2);
    }
    return true;
}

TEST(SoundDeviceTest, NullDeviceMakesSixteenSilentSamplesWithPoolAndThread)
{
    CNullSoundDevice device;
    EXPECT_EQ(device.GetPool(), nullptr);
    ASSERT_TRUE(device.Init());
    ASSERT_EQ(device.GetSamples().size(), 16u);
    // 98304 is 0x18000, the kit's kBufferBytes; the device and its samples must agree on it.
    EXPECT_EQ(device.GetBufferSize(), 98304);
    for (const auto& sample : device.GetSamples())
    {
        EXPECT_NE(dynamic_cast<CNullSoundSample*>(sample.get()), nullptr);
        EXPECT_TRUE(sample->IsInitialized());
        EXPECT_EQ(sample->GetBufferSize(), 98304);
    }
    ASSERT_NE(device.GetPool(), nullptr);
    EXPECT_EQ(device.GetPool()->GetFreeCount(), 16u);
    ASSERT_NE(device.GetThread(), nullptr);
    device.SetListenerGain(0.25f);
    // Release drops the samples, the pool and the thread, whereas Shutdown, tested further down,
    // keeps them for further use.
    device.Release();
    EXPECT_EQ(device.GetPool(), nullptr);
    EXPECT_EQ(device.GetThread(), nullptr);
    EXPECT_TRUE(device.GetSamples().empty());
}

TEST(SoundDeviceTest, NullSamplePlaysUntilTheSoundThreadPassesAndKeepsAReader)
{
    CNullSoundDevice device;
    ASSERT_TRUE(device.Init());
    // A short period brings the thread's next pass well within the five seconds WaitFor allows.
    device.GetThread()->SetPeriod(2);
    auto source = OpenSource(ToneWav(0.5, [](double) { return 8000.0; }));
    CSoundSample* sample = device.GetPool()->Acquire(1);
    sample->SetSource(source.get());
    EXPECT_EQ(sample->GetSource(), source.get());
    sample->SetGain(0.5f);
    // Looping does not keep a null sample alive: it still stops when the thread passes.
    sample->SetLooping(true);
    sample->Seek(0.25f);
    sample->Play();
    // Checked before the sample is handed to the thread, so no pass can have stopped it yet.
    EXPECT_TRUE(sample->IsPlaying());
    device.GetThread()->Add(sample);
    EXPECT_TRUE(WaitFor([&] { return !device.GetThread()->Contains(sample); }));
    EXPECT_FALSE(sample->IsPlaying());

    // The data going away detaches the sample.
    source.reset();
    EXPECT_EQ(sample->GetSource(), nullptr);
}

TEST(SoundDeviceTest, ShutdownTakesEverythingBackAndEmptiesTheThread)
{
    CNullSoundDevice device;
    ASSERT_TRUE(device.Init());
    std::vector<CSoundSample*> lent;
    for (int i = 0; i < 5; ++i)
    {
        lent.push_back(device.GetPool()->Acquire(i));
        lent.back()->Play();
        device.GetThread()->Add(lent.back());
    }
    // Five of the sixteen samples are out, leaving eleven in the pool. Shutdown stops them and
    // brings the count back to sixteen, whether or not the thread has already dropped some of
    // them. The pointers in lent stay valid because the device keeps its samples.
    device.Shutdown();
    EXPECT_EQ(device.GetThread()->GetCount(), 0u);
    EXPECT_EQ(device.GetPool()->GetFreeCount(), 16u);
    for (CSoundSample* sample : lent)
        EXPECT_FALSE(sample->IsPlaying());
    // Still usable afterwards.
    EXPECT_NE(device.GetPool()->Acquire(2), nullptr);
}

// One device name and the kind of device it must lead to.
struct SDeviceChoice
{
    // Becomes the suffix of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    const char* deviceName;
    bool openAL;
};

class SoundDeviceChoiceTest : public ::testing::TestWithParam<SDeviceChoice>
{
};

TEST_P(SoundDeviceChoiceTest, OpensOpenALOrFallsBackToTheNullDevice)
{
    CPanicCapture panics;
    std::unique_ptr<CSoundDevice> device = CreateSoundDevice(GetParam().deviceName);
    ASSERT_NE(device, nullptr);
    // Falling back to the null device is not an error and reports nothing.
    EXPECT_TRUE(panics.Messages().empty());
    if (GetParam().openAL)
    {
        ASSERT_NE(dynamic_cast<COpenALSoundDevice*>(device.get()), nullptr);
        // Asserted, not just expected, because the next line reads the first sample.
        ASSERT_EQ(device->GetSamples().size(), 16u);
        EXPECT_NE(dynamic_cast<COpenALSoundSample*>(device->GetSamples()[0].get()), nullptr);
    }
    else
        EXPECT_NE(dynamic_cast<CNullSoundDevice*>(device.get()), nullptr);
    // The pool exists here without a call to Init, so CreateSoundDevice hands out a device that is
    // already initialised, whichever kind it chose.
    EXPECT_EQ(device->GetPool()->GetFreeCount(), 16u);
}

// The first two names open OpenAL even on a machine without a sound card, because the kit has
// selected the wave writer as its driver.
INSTANTIATE_TEST_SUITE_P(Names, SoundDeviceChoiceTest,
                         ::testing::Values(SDeviceChoice{"Default", "", true},
                                           SDeviceChoice{"GenericSoftwareMeansDefault", "Generic Software",
                                                         true},
                                           SDeviceChoice{"UnknownOutput", "No Such Output", false}),
                         [](const ::testing::TestParamInfo<SDeviceChoice>& iInfo)
                         { return std::string(iInfo.param.name); });

TEST(SoundDeviceTest, OpenALDeviceOpensAndClosesAgain)
{
    // Each round's device is closed by its destructor at the end of the scope, with no call to
    // Release. A device left open could make a later round fail.
    for (int round = 0; round < 3; ++round)
    {
        COpenALSoundDevice device("Generic Software");
        ASSERT_TRUE(device.Init()) << "round " << round;
        for (const auto& sample : device.GetSamples())
            EXPECT_TRUE(sample->IsInitialized());
        device.SetListenerGain(0.5f);
    }
    COpenALSoundDevice unknown("No Such Output");
    // Opened directly, an unknown output makes Init fail and leaves no samples; the fallback to
    // the null device belongs to CreateSoundDevice.
    EXPECT_FALSE(unknown.Init());
    EXPECT_TRUE(unknown.GetSamples().empty());
}

} // namespace
} // namespace Engine::Test
