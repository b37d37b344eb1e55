// The sound manager: voices lent and returned, volumes, fades and scheduled fade-outs on the sound clock,
// channel slots, stealing, suspension, fire-and-forget sounds, and the saved form.
#include <gtest/gtest.h>

#include <vector>

#include "SoundManKit.h"
#include "sound/SoundFader.h"
#include "sound/SoundSamplePool.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

using SoundManTest = CSoundManFixture;

// The temporary sound's whole life on the hand-set clock: PlaySound plans the fade-out at 3.0 -
// 1.0 = 2.0 s, the fade lasts until 3.0 s, and the update at 3.1 s finds the sound finished and
// removes it.
TEST_F(SoundManTest, ATemporarySoundFadesOutOnTimeAndGoesTheFrameAfter)
{
    CSound* sound = PlaySound("three", 2, 1.0f);
    ASSERT_FLOAT_EQ(sound->GetDuration(), 3.0f);
    // Taken while the sound lives: the manager destroys a temporary sound by itself, so the
    // pointer must not be followed after the last frame, while an id can still be looked up.
    const int32_t id = sound->GetId();
    ASSERT_TRUE(Voice(sound));
    EXPECT_TRUE(Voice(sound)->sounding);
    EXPECT_EQ(mSounds->GetPlayingSound(2), sound);
    Frame(1.9);
    EXPECT_EQ(mSounds->GetFader(sound), nullptr) << "the fade-out starts at 2 s";
    Frame(0.1);
    ASSERT_NE(mSounds->GetFader(sound), nullptr);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
    // The clock stands at 2.5 s, so the one-second fade has brought the volume from 1.0 down to
    // 0.5.
    Frame(0.5);
    ASSERT_NE(mSounds->GetFader(sound), nullptr);
    EXPECT_NEAR(sound->GetVolume(), 0.5f, 0.02f) << "halfway through the fade";
    EXPECT_NEAR(Voice(sound)->gain, 0.5f, 0.02f);
    Frame(0.6);
    EXPECT_EQ(mSounds->FindById(id), nullptr) << "stopped by the fade and destroyed in the next update";
    EXPECT_EQ(mSounds->GetPlayingSound(2), nullptr);
    // The voice has gone back to the pool as well; a voice that stayed lent would be lost to later
    // sounds.
    EXPECT_EQ(mDevice->GetPool()->GetUsedCount(), 0u);
}

TEST_F(SoundManTest, ALoopingSoundNeverFadesOut)
{
    // A fade-out is planned at 1.0 - 0.5 = 0.5 s, as for any sound with a fade time, but a loop
    // has no end to fade towards.
    CSound* sound = PlaySound("one", 1, 0.5f, true);
    // Ten frames make 2.5 s, past the planned moment and two wraps of the one-second sound, which
    // leaves the progress at 0.5 s.
    for (int i = 0; i < 10; ++i)
        Frame(0.25);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
    EXPECT_NEAR(sound->GetProgress(), 0.5f, 1e-3f);
    // The plan has to be dropped when it falls due, not kept waiting for an end that a loop does
    // not reach.
    EXPECT_TRUE(mSounds->GetScheduler().GetEntries().empty());
}

TEST_F(SoundManTest, AFadeInStartsSilentAndReachesTheVolume)
{
    CSound* sound = mSounds->CreateSound();
    sound->mData.SetValue("three");
    sound->mVolume.SetValue(0.8f);
    // The sound's own volume of 0.8 is the target of the fade, while playback starts from 0.
    mSounds->PlayWithFadeIn(sound, 1, 2.0f);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.0f);
    // Half of the two-second fade gives 0.8 * 1 / 2 = 0.4.
    Frame(1.0);
    EXPECT_NEAR(sound->GetVolume(), 0.4f, 0.01f);
    // At 2.5 s the fade is over: the volume rests exactly on its target and the fader is gone.
    Frame(1.5);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 0.8f);
    EXPECT_EQ(mSounds->GetFader(sound), nullptr);
    mSounds->UnloadLoadedSounds();
    // This sound was not handed over through AddTemporarySound or AddLoadedSound, so the test
    // deletes it itself.
    delete sound;
}

TEST_F(SoundManTest, PropertiesClampAndPlayingIsReadOnly)
{
    CSound* sound = PlaySound("three", 1);
    CRecordingSample* voice = Voice(sound);
    sound->mVolume.SetValue(1.5f);
    EXPECT_FLOAT_EQ(sound->GetVolume(), 1.0f);
    // A marker outside the valid range: if the next assignment reached the voice, SetGain would
    // overwrite it with 1.0.
    voice->gain = -1.0f;
    sound->mVolume.SetValue(1.0f);
    EXPECT_FLOAT_EQ(voice->gain, -1.0f) << "an unchanged volume reaches no voice";
    sound->mProgress.SetValue(-2.0f);
    EXPECT_FLOAT_EQ(sound->GetProgress(), 0.0f);
    // Past the end of a three-second sound the progress stops at 3.0, and it is this clamped value
    // that the voice is sought to.
    sound->mProgress.SetValue(7.0f);
    EXPECT_FLOAT_EQ(sound->GetProgress(), 3.0f);
    EXPECT_FLOAT_EQ(voice->position, 3.0f);
    // The write is reported as a panic, which mPanics catches, and the playing state stays as it
    // was.
    sound->mPlaying.SetValue(false);
    EXPECT_TRUE(mPanics.Has("Playing property is read-only"));
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(SoundManTest, MusicAndSoundVolumesReachOnlyTheirChannels)
{
    CSound* music = PlaySound("three", 0);
    CSound* effect = PlaySound("three", 3);
    music->mVolume.SetValue(0.5f);
    // The voice gets the product of both volumes, 0.5 * 0.5 = 0.25; channel 0 takes the music
    // volume and channel 3 the sound volume.
    mSounds->SetMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(Voice(music)->gain, 0.25f);
    EXPECT_FLOAT_EQ(Voice(effect)->gain, 1.0f);
    mSounds->SetSoundVolume(0.2f);
    EXPECT_FLOAT_EQ(Voice(effect)->gain, 0.2f);
    EXPECT_FLOAT_EQ(Voice(music)->gain, 0.25f);
    // The system volume goes to the device's listener instead of the voices, and 3.0 is clamped to
    // 1.0.
    mSounds->SetSystemVolume(3.0f);
    EXPECT_FLOAT_EQ(mDevice->listenerGain, 1.0f);
}

TEST_F(SoundManTest, AChannelSlotRemembersTheLatestStartOnly)
{
    CSound* first = PlaySound("three", 3);
    CSound* second = PlaySound("one", 3);
    const int32_t secondId = second->GetId();
    EXPECT_EQ(mSounds->GetPlayingSound(3), second);
    // 1.5 s is past the end of "one" but only halfway through "three", so just the later of the
    // two sounds has finished.
    Frame(1.5);
    EXPECT_EQ(mSounds->FindById(secondId), nullptr) << "it ended and, played by name, went";
    EXPECT_TRUE(first->IsPlaying());
    // The slot does not fall back to the earlier sound, although that one is still playing on the
    // same channel.
    EXPECT_EQ(mSounds->GetPlayingSound(3), nullptr);
}

// Sixteen voices: the seventeenth sound takes the voice of the least urgent one, which forgets it.
TEST_F(SoundManTest, AStolenVoiceIsForgottenByItsOldSound)
{
    std::vector<CSound*> sounds;
    for (int i = 0; i < 15; ++i)
        sounds.push_back(PlaySound("three", 1));
    // This fills the last of the sixteen voices from channel 4, which ranks below channel 1 when a
    // voice has to be taken.
    CSound* background = PlaySound("three", 4);
    CSoundSample* voice = background->GetSample();
    ASSERT_TRUE(voice);
    CSound* urgent = PlaySound("three", 1);
    EXPECT_EQ(urgent->GetSample(), voice);
    EXPECT_EQ(background->GetSample(), nullptr);
    EXPECT_TRUE(background->IsPlaying()) << "it plays on, silently, and ends on time";
    background->mVolume.SetValue(0.1f);
    EXPECT_FLOAT_EQ(static_cast<CRecordingSample*>(voice)->gain, 1.0f) << "its changes reach no voice";
    background->Stop();
    EXPECT_TRUE(static_cast<CRecordingSample*>(voice)->sounding) << "its stop does not silence the new sound";
    // Channel 1 sounds now hold all sixteen voices, so a channel 4 sound gets none and still
    // counts as playing.
    CSound* quiet = PlaySound("three", 4);
    EXPECT_EQ(quiet->GetSample(), nullptr) << "nothing less urgent to take from";
    EXPECT_TRUE(quiet->IsPlaying());
}

TEST_F(SoundManTest, NothingSoundsWhileSuspendedAndSoundsGoOnWhereTheyWere)
{
    CSound* sound = PlaySound("three", 1);
    Frame(1.2);
    mSounds->SetSuspended(true);
    // Suspending silences the voices; making the clock inactive is what holds the progress, so the
    // five seconds below do not count.
    mTime->SetInactive(true);
    EXPECT_FALSE(Voice(sound)->sounding);
    CSound* late = PlaySound("one", 2);
    ASSERT_TRUE(Voice(late));
    EXPECT_FALSE(Voice(late)->sounding) << "started while inactive, it waits";
    Frame(5.0);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_NEAR(sound->GetProgress(), 1.2f, 1e-3f);
    mTime->SetInactive(false);
    mSounds->SetSuspended(false);
    EXPECT_TRUE(Voice(sound)->sounding);
    EXPECT_TRUE(Voice(late)->sounding);
    // A recording voice does not move its position by itself, so 1.2 shows that the manager sought
    // it there.
    EXPECT_NEAR(Voice(sound)->position, 1.2f, 1e-3f);
}

TEST_F(SoundManTest, TheSavedFormBringsBackSoundsFadersAndPlans)
{
    CSound* music = PlaySound("three", 0, 0.0f, true);
    CSound* effect = PlaySound("three", 2, 1.0f);
    CSound* loaded = mSounds->CreateSound();
    loaded->mData.SetValue("one");
    ASSERT_TRUE(mSounds->AddLoadedSound(loaded));
    // Four seconds, so that the fade is still under way when the state is saved one second later;
    // the effect's plan for 2 s is pending then too.
    mSounds->FadeOut(music, 4.0f);
    Frame(1.0);
    // ReleaseAll destroys these sounds, so the restored ones can be found by id only.
    const int32_t musicId = music->GetId();
    const int32_t effectId = effect->GetId();
    const int32_t loadedId = loaded->GetId();
    mSounds->SetSoundVolume(0.5f);

    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(*mSounds, saved));
    // An empty registry and a different sound volume ensure that what is found afterwards came
    // from the saved record.
    mSounds->ReleaseAll();
    ASSERT_EQ(mSounds->GetRegistry().GetCount(), 0u);
    mSounds->SetSoundVolume(1.0f);

    saved.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(*mSounds, saved));
    CSound* restoredMusic = mSounds->FindById(musicId);
    CSound* restoredEffect = mSounds->FindById(effectId);
    CSound* restoredLoaded = mSounds->FindById(loadedId);
    ASSERT_TRUE(restoredMusic && restoredEffect && restoredLoaded);
    EXPECT_TRUE(mSounds->IsLoadedSound(restoredLoaded));
    EXPECT_TRUE(mSounds->IsTemporarySound(restoredEffect));
    EXPECT_TRUE(restoredMusic->IsPlaying() && restoredEffect->IsPlaying());
    EXPECT_FALSE(restoredLoaded->IsPlaying());
    ASSERT_TRUE(Voice(restoredEffect));
    EXPECT_NEAR(Voice(restoredEffect)->position, 1.0f, 1e-3f);
    // The effect's volume of 1.0 times the restored sound volume of 0.5.
    EXPECT_FLOAT_EQ(Voice(restoredEffect)->gain, 0.5f);
    ASSERT_NE(mSounds->GetFader(restoredMusic), nullptr);
    EXPECT_EQ(mSounds->GetFader(restoredMusic)->GetKind(), uint32_t(CSoundFader::KindDescend));
    ASSERT_EQ(mSounds->GetScheduler().GetEntries().size(), 1u);
    // The plan must point to the newly created sound, not to the one it was saved with.
    EXPECT_EQ(mSounds->GetScheduler().GetEntries().front().sound, restoredEffect);
    EXPECT_FLOAT_EQ(mSounds->GetSoundVolume(), 0.5f);
    EXPECT_FLOAT_EQ(mDevice->listenerGain, 1.0f) << "the system volume comes back after the fade-out";
}

TEST_F(SoundManTest, AFailedLoadGivesTheSystemVolumeBack)
{
    PlaySound("three", 0);
    // Neither silent nor full, so a load that left the volume faded down or reset it to full would
    // show.
    mSounds->SetSystemVolume(0.7f);
    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(*mSounds, saved));
    // Cut inside the fader list: the sounds read, the running ones replaced, then the read fails.
    CMemoryStream cut(256, saved.GetData(), saved.GetSize() - 16);
    EXPECT_FALSE(DeserializeObject(*mSounds, cut));
    EXPECT_FLOAT_EQ(mSounds->GetSystemVolume(), 0.7f);
    EXPECT_FLOAT_EQ(mDevice->listenerGain, 0.7f);

    // A record cut among the sounds fails before anything running is touched.
    CSound* running = PlaySound("three", 1);
    CMemoryStream early(256, saved.GetData(), 10);
    EXPECT_FALSE(DeserializeObject(*mSounds, early));
    EXPECT_TRUE(running->IsPlaying());
}

} // namespace
} // namespace Engine::Test
