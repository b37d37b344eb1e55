// Sound data as a resource: "sounds.xml" in a real assets folder declares the sounds, which load at once
// or on the loading thread into a data source, are charged what they hold, and give their source up when
// unloaded; a damaged file is refused with one report naming it, a missing one silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "SoundDataKit.h"
#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "platform/TextConversion.h"
#include "resources/BackgroundTaskMan.h"
#include "resources/ResourceMan.h"
#include "sound/SoundData.h"
#include "sound/SoundDataLoadBackgroundTask.h"
#include "sound/SoundDataSource.h"
#include "sound/SoundDataSourceReader.h"
#include "storage/Store.h"
#include "support/PanicCapture.h"
#include "support/TempDir.h"

namespace Engine::Test
{
namespace
{

// The managers wired over a temporary game folder, with the engine's own registries.
class SoundDataResourceTest : public ::testing::Test
{
protected:
    // Writes the files first, since the registry the tests read is filled from sounds.xml by the
    // time this returns. Each manager is published through SetInstance right after it is built and
    // before the next one is created, so later constructors and Init calls can find the earlier
    // ones.
    void SetUp() override
    {
        // Both sounds last half a second. The WAV has 44100 bytes of 16-bit stereo at 22050 Hz:
        // 44100 / (22050 * 4) = 0.5. The Ogg has 4000 mono frames at 8000 Hz, which decode to 4000
        // * 2 = 8000 bytes. The expected sizes and durations in the tests follow from these
        // arguments.
        mWav = PcmWav(2, 22050, 16, PcmPattern(44100));
        mOgg = OggTone(1, 8000, 4000);
        mDir.Write("game/Assets/sounds.xml", "<SOUNDS>"
                                             "<SOUND ID=\"click\" path=\"Sounds/click.wav\"/>"
                                             "<MUSIC ID=\"music\" path=\"Sounds/music.ogg\"/>"
                                             "<SOUND ID=\"broken\" path=\"Sounds/broken.wav\"/>"
                                             "<SOUND ID=\"tag\" path=\"Sounds/tag.mp3\"/>"
                                             "<SOUND ID=\"missing\" path=\"Sounds/none.wav\"/>"
                                             "</SOUNDS>");
        mDir.Write("game/Assets/Sounds/click.wav", mWav);
        mDir.Write("game/Assets/Sounds/music.ogg", mOgg);
        // The LIST chunk declares 0x7FFFFFFF bytes but carries one, so its end lies far beyond the
        // file.
        mDir.Write("game/Assets/Sounds/broken.wav",
                   WavFile(WavChunk("fmt ", WavFormat(1, 1, 8000, 8)) + WavChunk("LIST", "x", 0x7FFFFFFF)));
        // These 44 bytes start with neither RIFF nor OggS, so they match no supported format.
        mDir.Write("game/Assets/Sounds/tag.mp3", "ID3\x04" + std::string(40, '\0'));
        std::filesystem::create_directories(mDir / "documents");
        mDocuments = std::make_unique<CFileSystemSource>(ToWide(mDir / "documents"));
        mConfig = std::make_unique<CConfigMan>(nullptr);
        CConfigMan::SetInstance(mConfig.get());
        mTime = std::make_unique<CTimeMan>();
        CTimeMan::SetInstance(mTime.get());
        mStore = std::make_unique<CStore>(ToWide(mDir / "game"), u"Personal", mDocuments.get());
        CStore::SetInstance(mStore.get());
        ::testing::internal::CaptureStdout();
        ASSERT_TRUE(mStore->Init());
        mResources = std::make_unique<CResourceMan>();
        CResourceMan::SetInstance(mResources.get());
        mTasks = std::make_unique<CBackgroundTaskMan>();
        CBackgroundTaskMan::SetInstance(mTasks.get());
        ASSERT_TRUE(mResources->Init());
        ::testing::internal::GetCapturedStdout();
    }

    // Takes the managers down in the reverse of the order SetUp built them. Each instance pointer
    // is cleared just after its object is destroyed, so a destructor that reaches for its own
    // manager, or for one built earlier, still finds it.
    void TearDown() override
    {
        mTasks.reset();
        CBackgroundTaskMan::SetInstance(nullptr);
        mResources.reset();
        CResourceMan::SetInstance(nullptr);
        mStore.reset();
        CStore::SetInstance(nullptr);
        mTime.reset();
        CTimeMan::SetInstance(nullptr);
        mConfig.reset();
        CConfigMan::SetInstance(nullptr);
    }

    // Asking for the sound is what starts its load: at once by default, or on the loading thread
    // while deferred loading is pushed. The result is null if the resource is not a CSoundData.
    CSharedPtr<CSoundData> Sound(const std::string& iId)
    {
        return mResources->GetSoundData(iId).DynamicCast<CSoundData>();
    }

    // Delivers finished loads until the resource has left the loading state.
    bool DeliverUntilSettled(const CSharedPtr<CSoundData>& iSound)
    {
        // Gives up after 2000 rounds of 5 ms, about ten seconds. A sound loaded at once skips the
        // loop. A failed load counts as settled too, so callers still have to check IsLoaded().
        for (int i = 0; i < 2000 && iSound->IsLoading(); ++i)
        {
            mTasks->DeliverCompleted();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return !iSound->IsLoading();
    }

    // Declared first and so destroyed last: the folder outlives everything that reads from it.
    CTempDir mDir;
    std::string mWav;
    std::string mOgg;
    // The store gets this as a raw pointer, so it must outlive mStore; TearDown resets the store
    // while this member still exists.
    std::unique_ptr<CFileSystemSource> mDocuments;
    std::unique_ptr<CConfigMan> mConfig;
    std::unique_ptr<CTimeMan> mTime;
    std::unique_ptr<CStore> mStore;
    std::unique_ptr<CResourceMan> mResources;
    std::unique_ptr<CBackgroundTaskMan> mTasks;
};

TEST_F(SoundDataResourceTest, EveryManifestElementIsASoundDataResource)
{
    CResourceRegistry* registry = mResources->GetRegistry(CResourceMan::SoundDataRegistry);
    // Four SOUND elements and one MUSIC element. The damaged and missing files count as well,
    // because declaring a sound does not open its file. The assertion also guards the index used
    // at the end.
    ASSERT_EQ(registry->GetCount(), 5u);
    for (const CSharedPtr<CResource>& resource : registry->GetResources())
    {
        SCOPED_TRACE(resource->GetId());
        EXPECT_NE(dynamic_cast<CSoundData*>(resource.Get()), nullptr);
        EXPECT_EQ(resource->GetKind(), 6);
        EXPECT_EQ(resource->GetFlags(), 0x81u);
        EXPECT_FALSE(resource->IsLoaded());
    }
    // The registry keeps the order of the manifest, so the MUSIC element, second in the file, is
    // at index 1.
    EXPECT_EQ(registry->GetResources()[1]->GetPath(), u"Sounds/music.ogg");
}

TEST_F(SoundDataResourceTest, SoundsLoadAtOnceAndInTheBackgroundChargedWhatTheyHold)
{
    struct CCase
    {
        const char* id;
        uint64_t held; // the PCM of a WAV, the compressed file of an Ogg
        uint32_t decoded;
        float duration;
    } cases[] = {
        {"click", 44100, 44100, 0.5f},
        {"music", mOgg.size(), 8000, 0.5f},
    };
    // The second pass asks for the same sounds again, which works because each case ends by
    // unloading its sound. One that stayed loaded would not be in the loading state when the
    // deferred pass asks for it.
    for (bool deferred : {false, true})
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.id) + (deferred ? ", deferred" : ", at once"));
            CPanicCapture panics;
            // The deferred mode covers just this one request and is popped before any assertion
            // can leave the test.
            mResources->PushDeferredLoading(deferred);
            CSharedPtr<CSoundData> sound = Sound(c.id);
            mResources->PopDeferredLoading();
            ASSERT_TRUE(sound);
            // Nothing delivers finished loads before DeliverUntilSettled runs, so a deferred sound
            // is still loading here however fast the thread was.
            EXPECT_EQ(sound->IsLoading(), deferred);
            ASSERT_TRUE(DeliverUntilSettled(sound));
            ASSERT_TRUE(sound->IsLoaded());
            ASSERT_NE(sound->GetSource(), nullptr);
            EXPECT_EQ(sound->GetMemorySize(), c.held);
            // The total for the kind equals this one sound's charge only because the previous case
            // gave its own back.
            EXPECT_EQ(mResources->GetKindMemory(CResource::KindSoundData), c.held);
            EXPECT_EQ(sound->GetSource()->GetDecodedSize(), c.decoded);
            // Duration turns a count of decoded bytes into seconds: 44100 bytes of the click give
            // 0.5.
            EXPECT_FLOAT_EQ(sound->Duration(sound->GetSource()->GetDecodedSize()), c.duration);

            // Unloading takes the source away from every reader.
            std::unique_ptr<CSoundDataSourceReader> reader = sound->GetSource()->CreateReader();
            // The test owns the reader, so it outlives the source; unloading has to clear the
            // reader's pointer or it would dangle.
            sound->Unload();
            EXPECT_EQ(sound->GetSource(), nullptr);
            EXPECT_EQ(reader->GetSource(), nullptr);
            EXPECT_EQ(sound->GetMemorySize(), 0u);
            EXPECT_EQ(sound->Duration(1000), 0.0f);
            EXPECT_EQ(mResources->GetKindMemory(CResource::KindSoundData), 0u);
            EXPECT_TRUE(panics.Messages().empty());
        }
}

TEST_F(SoundDataResourceTest, ADamagedFileIsReportedByNameAndAMissingOneIsNot)
{
    struct CCase
    {
        const char* id;
        // An empty report means the load must fail without any message.
        std::string report;
    } cases[] = {
        {"broken", "Damaged sound Sounds/broken.wav: the \"LIST\" chunk runs past the end of the file"},
        {"tag", "Damaged sound Sounds/tag.mp3: not a WAV or Ogg Vorbis file"},
        {"missing", ""},
    };
    for (bool deferred : {false, true})
        for (const CCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.id) + (deferred ? ", deferred" : ", at once"));
            // A fresh capture for each case, kept until the load has been delivered, so it also
            // catches what a deferred load reports. The second pass expects its report again: an
            // earlier failure does not silence a new attempt.
            CPanicCapture panics;
            mResources->PushDeferredLoading(deferred);
            CSharedPtr<CSoundData> sound = Sound(c.id);
            mResources->PopDeferredLoading();
            ASSERT_TRUE(DeliverUntilSettled(sound));
            EXPECT_FALSE(sound->IsLoaded());
            EXPECT_EQ(sound->GetSource(), nullptr);
            EXPECT_EQ(sound->GetMemorySize(), 0u);
            if (c.report.empty())
                EXPECT_TRUE(panics.Messages().empty());
            else
            {
                // Comparing the whole list proves there was exactly one report, not just that this
                // one is among them.
                EXPECT_EQ(panics.Messages(), std::vector<std::string>{c.report});
                EXPECT_EQ(panics.Modules(), std::vector<std::string>{"SoundData"});
            }
        }
}

TEST_F(SoundDataResourceTest, AFailedReloadKeepsTheSoundThatWasLoaded)
{
    CPanicCapture panics;
    CSharedPtr<CSoundData> sound = Sound("click");
    ASSERT_TRUE(sound->IsLoaded());
    // The sound owns this source; the pointer is kept to show that the failed load put no new
    // object in its place.
    CSoundDataSource* before = sound->GetSource();
    const std::string junk = "RIFF\x04\0\0\0WAVE";
    CMemoryStream stream(1024, junk.data(), uint32_t(junk.size()));
    // Loading into a sound that is already loaded must leave the old source and its memory charge
    // alone until the new data has opened. Here it does not open, so both stay and one report is
    // made.
    EXPECT_FALSE(sound->LoadFromStream(stream));
    EXPECT_EQ(sound->GetSource(), before);
    EXPECT_EQ(sound->GetMemorySize(), 44100u);
    EXPECT_EQ(panics.Messages().size(), 1u);
}

TEST_F(SoundDataResourceTest, TheLoadTaskHandsItsSourceOverOnce)
{
    // Runs the task directly on the test's thread, without the task manager or a CSoundData, so
    // its result can be read as soon as Run returns.
    CSoundDataLoadBackgroundTask task(u"Sounds/click.wav", mStore->GetBackgroundAssetsSource());
    task.Run();
    EXPECT_EQ(task.GetError(), "");
    // Taking the source moves its ownership to the caller, which is why the second call answers
    // null.
    std::unique_ptr<CSoundDataSource> source = task.TakeSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->GetDecodedSize(), 44100u);
    EXPECT_EQ(task.TakeSource(), nullptr);

    CSoundDataLoadBackgroundTask broken(u"Sounds/tag.mp3", mStore->GetBackgroundAssetsSource());
    broken.Run();
    // The task gives the bare reason. The "Damaged sound" prefix and the path seen in the
    // resource's report are not part of it.
    EXPECT_EQ(broken.GetError(), "not a WAV or Ogg Vorbis file");
    EXPECT_EQ(broken.TakeSource(), nullptr);
}

} // namespace
} // namespace Engine::Test
