#pragma once
// The sound manager over a recording device whose voices note what they are told, with sounds that are
// real resources read from a temporary assets folder ("three": 3 s, "one": 1 s of 8 kHz mono), game
// clocks on a hand-set clock, and a Lua manager for the script library.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SoundDataKit.h"
#include "platform/TextConversion.h"
#include "resources/ResourceMan.h"
#include "script/LuaManFixture.h"
#include "sound/Sound.h"
#include "sound/SoundDevice.h"
#include "sound/SoundMan.h"
#include "sound/SoundSample.h"
#include "storage/FileSystemSource.h"
#include "storage/Store.h"
#include "support/PanicCapture.h"
#include "support/TempDir.h"

namespace Engine::Test
{

// A voice that only notes what it was told.
class CRecordingSample : public CSoundSample
{
public:
    explicit CRecordingSample(int32_t iBufferSize) : CSoundSample(iBufferSize) { mInitialized = true; }
    void Play() override { sounding = true; }
    void Stop() override { sounding = false; }
    void Pause() override { sounding = false; }
    void Rewind() override {}
    void Seek(float iSeconds) override { position = iSeconds; }
    void SetGain(float iGain) override { gain = iGain; }
    void SetLooping(bool iLooping) override { looping = iLooping; }
    // Keeps nothing for the sound thread to do.
    bool Update() override { return false; }

    bool sounding = false;
    float position = -1.0f;
    float gain = -1.0f;
    bool looping = false;

protected:
    void OnDetach(CSoundDataSource*) override {}
    void OnAttach(CSoundDataSource*) override {}
};

class CRecordingDevice : public CSoundDevice
{
public:
    void SetListenerGain(float iGain) override { listenerGain = iGain; }
    std::unique_ptr<CSoundSample> CreateSample() override
    {
        return std::make_unique<CRecordingSample>(GetBufferSize());
    }
    float listenerGain = -1.0f;
};

class CSoundManFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // One second of 8 kHz mono 8-bit sound per byte count below.
        std::string entries = "<SOUND ID=\"three\" path=\"three.wav\"/><SOUND ID=\"one\" path=\"one.wav\"/>";
        AddAssets(entries);
        mDir.Write("game/Assets/sounds.xml", "<SOUNDS>" + entries + "</SOUNDS>");
        mDir.Write("game/Assets/three.wav", PcmWav(1, 8000, 8, PcmPattern(24000)));
        mDir.Write("game/Assets/one.wav", PcmWav(1, 8000, 8, PcmPattern(8000)));
        std::filesystem::create_directories(mDir / "documents");
        mDocuments = std::make_unique<CFileSystemSource>(ToWide(mDir / "documents"));
        mStore = std::make_unique<CStore>(ToWide(mDir / "game"), u"Personal", mDocuments.get());
        CStore::SetInstance(mStore.get());
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(mStore->Init());
        ::testing::internal::GetCapturedStdout();
        mResources = std::make_unique<CResourceMan>();
        CResourceMan::SetInstance(mResources.get());
        ASSERT_TRUE(mResources->Init());
        std::unique_ptr<CSoundDevice> device = MakeDevice();
        ASSERT_TRUE(device && device->Init());
        mSounds = std::make_unique<CSoundMan>(std::move(device));
        CSoundMan::SetInstance(mSounds.get());
        ASSERT_TRUE(mSounds->Init());
    }
    // The recording device unless a test wants another.
    virtual std::unique_ptr<CSoundDevice> MakeDevice()
    {
        auto device = std::make_unique<CRecordingDevice>();
        mDevice = device.get();
        return device;
    }
    // More assets before the store opens: name → file bytes (written under game/Assets/).
    virtual void AddAssets(std::string&) {}

    void TearDown() override
    {
        mSounds.reset();
        CSoundMan::SetInstance(nullptr);
        mResources.reset();
        CResourceMan::SetInstance(nullptr);
        mStore.reset();
        CStore::SetInstance(nullptr);
    }

    // What a script's playSound does: a temporary sound, started, with its fade-out planned.
    CSound* PlaySound(const std::string& iData, int32_t iChannel, float iFadeOut = 0.0f, bool iLoop = false)
    {
        CSound* sound = mSounds->CreateSound();
        sound->mData.SetValue(iData);
        sound->mLoop.SetValue(iLoop);
        EXPECT_TRUE(mSounds->AddTemporarySound(sound));
        mSounds->Play(sound, iChannel);
        if (iFadeOut > 0.0001f)
            mSounds->ScheduleFadeOut(sound, sound->GetDuration() - iFadeOut, iFadeOut);
        return sound;
    }
    void Frame(double iSeconds)
    {
        mTime.Advance(iSeconds);
        mSounds->Update();
    }
    static CRecordingSample* Voice(CSound* iSound)
    {
        return static_cast<CRecordingSample*>(iSound->GetSample());
    }

    CPanicCapture mPanics;
    CTempDir mDir;
    CManualTime mTime;
    std::unique_ptr<CFileSystemSource> mDocuments;
    std::unique_ptr<CStore> mStore;
    std::unique_ptr<CResourceMan> mResources;
    CRecordingDevice* mDevice = nullptr;
    std::unique_ptr<CSoundMan> mSounds;
};

} // namespace Engine::Test
