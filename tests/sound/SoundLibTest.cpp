// The `sound` script library over the sound manager: sounds by data name and by ID, channels, fades,
// loaded sounds, volumes and the library's errors.
#include <gtest/gtest.h>

#include "SoundManKit.h"
#include "sound/SoundFader.h"

namespace Engine::Test
{
namespace
{

// Runs short Lua snippets against the sound library and checks the outcome twice over: through the
// values the script gets back and through the sound manager underneath. Error runs a snippet and
// answers its error text, empty on success; Number builds on it to fetch a result; Sound turns a
// script's ID into the manager's object. A test's snippets share one Lua state, so a global set by
// one is still there for the next. Time passes for the sounds through the Frame calls.
class SoundLibTest : public CSoundManFixture
{
protected:
    void SetUp() override
    {
        // The sound manager comes first, so it exists before the script library that works on it.
        CSoundManFixture::SetUp();
        mLua = std::make_unique<CLuaMan>();
        CLuaMan::SetInstance(mLua.get());
        ASSERT_TRUE(mLua->Init());
    }
    void TearDown() override
    {
        // Lua goes before the fixture's managers, so no script state is left when the sounds it
        // refers to are destroyed.
        CLuaMan::SetInstance(nullptr);
        mLua.reset();
        CSoundManFixture::TearDown();
    }
    std::string Error(const std::string& iCode) { return LuaErrorOf(mLua->GetState(), iCode); }
    // Runs the code and answers the number it left in the global "r".
    double Number(const std::string& iCode)
    {
        // A failing snippet does not stop the test, and r may then still hold an earlier value.
        EXPECT_EQ(Error(iCode), "") << iCode;
        lua_State* L = mLua->GetState();
        lua_getglobal(L, "r");
        // Anything that is not a number reads as 0, booleans included, so the snippets turn those
        // into numbers with "and 1 or 0". The pop leaves the stack as it was.
        double value = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return value;
    }
    // Lua hands IDs over as doubles, which hold every 32-bit integer exactly. Null means the
    // manager no longer has the sound.
    CSound* Sound(double iId) { return mSounds->FindById(static_cast<int32_t>(iId)); }

    std::unique_ptr<CLuaMan> mLua;
};

TEST_F(SoundLibTest, SoundsByNameArePlayedOnTheirChannelsAndGoWhenTheyEnd)
{
    double effect = Number("r = sound.playSound('one')");
    ASSERT_TRUE(Sound(effect));
    EXPECT_EQ(Sound(effect)->GetChannel(), 4) << "the default channel";
    EXPECT_EQ(Number("r = sound.getPlayingSound(4)"), effect);
    double music = Number("r = sound.playMusic('three', 0, 1)");
    EXPECT_EQ(Sound(music)->GetChannel(), 0);
    EXPECT_EQ(Number("r = sound.getPlayingMusic()"), music);
    EXPECT_EQ(mSounds->GetScheduler().GetEntries().size(), 1u) << "the music's fade-out is planned";
    // No sound plays on channel -1, and -1 is also the answer for none.
    EXPECT_EQ(Number("r = sound.getPlayingSound(-1)"), -1);
    // Channel 0 was given to the music above; afterwards it answers with this newer sound.
    double untyped = Number("r = sound.playSound('one', 'x')");
    EXPECT_EQ(Number("r = sound.getPlayingSound(0)"), untyped) << "a channel that is no number is 0";
    Frame(1.5);
    EXPECT_EQ(Sound(effect), nullptr) << "a sound played by name is gone after it ends";
    // std::to_string writes the double with decimals, such as 5.000000, which Lua still reads as
    // the same number.
    EXPECT_EQ(Number("r = sound.isValid(" + std::to_string(effect) + ") and 1 or 0"), 0);
}

TEST_F(SoundLibTest, PlayKeepsToTheEffectChannelsAndResumeTakesAnyChannel)
{
    // The global id is kept for the later snippets, while r carries the same value back to the
    // test.
    double id = Number("id = sound.load('three') r = id");
    EXPECT_EQ(Number("r = sound.isLoaded(id) and 1 or 0"), 1);
    // play limits the channel to 1 to 4, so 9 becomes 4 here and 0 becomes 1 further down. Channel
    // 0 is reached through playMusicByID.
    EXPECT_EQ(Error("sound.play(id, 9)"), "");
    EXPECT_EQ(Sound(id)->GetChannel(), 4);
    Frame(1.0);
    EXPECT_EQ(Error("sound.resume(id, 9)"), "");
    EXPECT_EQ(Sound(id)->GetChannel(), 9);
    EXPECT_NEAR(Sound(id)->GetProgress(), 1.0f, 1e-3f) << "resume goes on from where it was";
    // Unlike resume, play starts again from the beginning, so the second already played is lost.
    EXPECT_EQ(Error("sound.play(id, 0)"), "");
    EXPECT_EQ(Sound(id)->GetChannel(), 1);
    EXPECT_FLOAT_EQ(Sound(id)->GetProgress(), 0.0f);
    EXPECT_EQ(Error("sound.playMusicByID(id)"), "");
    EXPECT_EQ(Sound(id)->GetChannel(), 0);

    // With a fade time the sound does not stop at once: a descending fader runs first, and the 0.6
    // s frame carries it past its 0.5 s.
    EXPECT_EQ(Error("sound.stop(id, 0.5)"), "");
    ASSERT_NE(mSounds->GetFader(Sound(id)), nullptr);
    EXPECT_EQ(mSounds->GetFader(Sound(id))->GetKind(), uint32_t(CSoundFader::KindDescend));
    Frame(0.6);
    EXPECT_FALSE(Sound(id)->IsPlaying());
    EXPECT_TRUE(Sound(id)) << "a loaded sound stays after it stops";
    EXPECT_EQ(Error("sound.unload(id, true)"), "");
    EXPECT_EQ(Sound(id), nullptr);
}

TEST_F(SoundLibTest, PropertiesAndVolumesGoThroughTheirSetters)
{
    double id = Number("r = sound.playSound('three', 2)");
    // r still holds the ID from the line above. The next Number call overwrites it, so the later
    // snippets have the ID written into their text. Volume 1.5 is cut to 1, and progress 7 to the
    // sound's three seconds.
    EXPECT_EQ(Error("sound.setVolume(r, 1.5) sound.setProgress(r, 7) sound.setLoop(r, true)"), "");
    EXPECT_EQ(Number("r = sound.getVolume(" + std::to_string(id) + ")"), 1.0);
    EXPECT_EQ(Number("r = sound.getProgress(" + std::to_string(id) + ")"), 3.0);
    EXPECT_EQ(Number("r = sound.getDuration(" + std::to_string(id) + ")"), 3.0);
    EXPECT_EQ(Number("r = sound.getLoop(" + std::to_string(id) + ") and 1 or 0"), 1);
    EXPECT_EQ(Number("r = sound.isPlaying(" + std::to_string(id) + ") and 1 or 0"), 1);
    // One value in range, one below and one above: 0.25 is kept, -1 becomes 0 and 2 becomes 1.
    EXPECT_EQ(Error("sound.setMusicVolume(0.25) sound.setSoundVolume(-1) sound.setSystemVolume(2)"), "");
    EXPECT_EQ(Number("r = sound.getMusicVolume()"), 0.25);
    EXPECT_EQ(Number("r = sound.getSoundVolume()"), 0.0);
    EXPECT_EQ(Number("r = sound.getSystemVolume()"), 1.0);
    EXPECT_EQ(Error("sound.stopAll()"), "");
    // No frame has run since the stop, so the sound played by name can still be looked up.
    EXPECT_FALSE(Sound(id)->IsPlaying());
    double loaded = Number("r = sound.load('one')");
    // Unloading a sound that was played by name raises no error and has no effect; the sound is
    // still found.
    EXPECT_EQ(Error("sound.unload(" + std::to_string(id) + ")"), "") << "only loaded sounds are unloaded";
    EXPECT_TRUE(Sound(id));
    EXPECT_EQ(Error("sound.unloadAll()"), "");
    EXPECT_EQ(Sound(loaded), nullptr);
}

TEST_F(SoundLibTest, MissingTargetsAndCountsRaiseTheLibrarysErrors)
{
    struct CCase
    {
        const char* code;
        // Searched for inside the message, so text that Lua puts around it does not matter.
        const char* error;
    } cases[] = {
        {"sound.play(12345)", "sound.CSoundLib::play failed: Sound not found"},
        {"sound.getVolume(-7)", "sound.CSoundLib::getVolume failed: Sound not found"},
        {"sound.playSound('nothing')", "sound.CSoundLib::playSound failed: Sound data not found"},
        {"sound.load('nothing')", "sound.CSoundLib::load failed: Sound data not found"},
        {"sound.getIDFromLocation(3)", "sound.CSoundLib::getIDFromLocation failed: Sound object not found"},
        {"sound.getIDFromGUI(3)", "sound.CSoundLib::getIDFromGUI failed: Sound object not found"},
        {"sound.playSound()", "Invalid number of arguments"},
        {"sound.playMusic('one', 1, 2, 3)", "Invalid number of arguments"},
        {"sound.stop(1, 2, 3)", "Invalid number of arguments"},
        {"sound.getPlayingMusic(1)", "Invalid number of arguments"},
    };
    // The text after the check is built only on failure and runs the snippet a second time.
    for (const CCase& c : cases)
        EXPECT_NE(Error(c.code).find(c.error), std::string::npos) << c.code << ": " << Error(c.code);
    // isValid answers false for an unknown ID where the other calls raise an error, so a script
    // can use it to test an ID first.
    EXPECT_EQ(Number("r = sound.isValid(12345) and 1 or 0"), 0);
}

} // namespace
} // namespace Engine::Test
