// Player profiles on a real personal folder: the list file, the profile folders and what is never
// touched, the current profile's values and settings, and damaged files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ProfileKit.h"
#include "app/ConfigMan.h"
#include "core/Crc32.h"
#include "render/FakeRenderDevice.h"
#include "sound/NullSoundDevice.h"
#include "sound/SoundMan.h"
#include "support/CrcCollision.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

using CPairs = std::vector<std::pair<std::string, std::string>>;

// What the running game of the settings test writes: windowed at 800 x 600, sounds at half, music at a
// quarter (the cursor keeps its default and is left out).
const std::string kAnnasSettings =
    "<SETTINGS fullscreen=\"0\" xres=\"800\" yres=\"600\" sound_volume=\"0.5\" music_volume=\"0.25\"/>";

// Each test gets a started manager on a fresh personal folder and a capture of the panics raised
// meanwhile. Files are forged or inspected through mKit while the manager's answers come through
// mKit's arrow, so a test can compare memory with disk. The manager writes on shutdown too, so a
// test that forges the list file stops it first, or calls LoadProfiles on purpose.
class ProfileManTest : public ::testing::Test
{
protected:
    // A failed ASSERT here keeps the test body from running, so no test works on a manager that
    // did not come up. A test that needs a failing start calls Start again itself.
    void SetUp() override { ASSERT_TRUE(mKit.Start()) << Panics(); }

    // Joins the messages one per line, to show in a failed expectation what was reported.
    std::string Panics()
    {
        std::string all;
        for (const std::string& message : mPanics.Messages())
            all += message + "\n";
        return all;
    }
    // Whether some panic begins with iStart.
    bool Reported(const std::string& iStart)
    {
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test. It leaves out the path that follows in messages such as "Error loading
        // profile data: ".
        for (const std::string& message : mPanics.Messages())
            if (message.rfind(iStart, 0) == 0)
                return true;
        return false;
    }
    // Gives "folder=display name" in the manager's own order, the same form CProfileKit::ReadList
    // uses for the file but without the closing "current=" entry.
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (size_t i = 0; i < mKit->GetCount(); ++i)
            names.push_back(ToNarrow(mKit->GetProfile(i)->GetDirName()) + "=" +
                            ToNarrow(mKit->GetProfile(i)->GetDisplayName()));
        return names;
    }
    CPairs Pairs() { return {mKit->GetValues().GetPairs().begin(), mKit->GetValues().GetPairs().end()}; }

    // Declared before mKit and so destroyed after it: the manager that mKit's destructor still
    // shuts down ends while panics are being captured.
    CPanicCapture mPanics;
    CProfileKit mKit;
};

// A start with an empty personal folder counts as a success, and index 0 is already out of range
// and gives null. The path written below climbs out of "Profiles" twice, which puts "app" beside
// "personal" in the temporary root.
TEST_F(ProfileManTest, FirstStartMakesTheFolderAndHasNoProfiles)
{
    EXPECT_TRUE(std::filesystem::is_directory(mKit.Profiles()));
    EXPECT_EQ(mKit->GetCount(), 0u);
    EXPECT_EQ(mKit->GetCurrent(), nullptr);
    EXPECT_EQ(mKit->GetProfile(0), nullptr);
    EXPECT_TRUE(mKit->IsWritable());

    // Settings come from the installation's defaults while no profile is current.
    mKit.Write("../../app/config.xml", "<C><SETTINGS xres='800' yres='600' fullscreen='0'/></C>");
    CFileSystemSource application(ToWide(mKit.Root() + "/app"));
    CConfigMan config(&application);
    CSettings settings = config.GetCurrentSettings();
    EXPECT_EQ(settings.xres.GetValue(), 800);
    EXPECT_FALSE(settings.fullscreen.GetValue());

    // Shutdown writes the list even with no profiles in it, so the file then holds a zero count
    // and an empty current name.
    mKit.Stop();
    EXPECT_EQ(CProfileKit::ReadList(mKit.Read("profiles.bin")), std::vector<std::string>{"current="});
    EXPECT_TRUE(mPanics.Messages().empty()) << Panics();
}

// Covers how a folder number is chosen and when the disk follows. The list is read back while the
// manager still runs, which shows that creating and deleting do not wait for shutdown to save.
TEST_F(ProfileManTest, FoldersAreTheLowestFreeNumbersAndTheListIsWrittenAtOnce)
{
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    EXPECT_EQ(CProfileKit::ReadList(mKit.Read("profiles.bin")),
              (std::vector<std::string>{"prof_0=Anna", "current="}));
    ASSERT_TRUE(mKit->CreateProfile(u"Bert"));
    EXPECT_EQ(mKit.Folders(), (std::vector<std::string>{"prof_0", "prof_1"}));
    EXPECT_EQ(mKit->GetCurrent(), nullptr) << "a new profile does not become current";

    ASSERT_TRUE(mKit->DeleteProfile(u"Anna"));
    EXPECT_EQ(mKit.Folders(), std::vector<std::string>{"prof_1"});
    EXPECT_EQ(CProfileKit::ReadList(mKit.Read("profiles.bin")),
              (std::vector<std::string>{"prof_1=Bert", "current="}));
    ASSERT_TRUE(mKit->CreateProfile(u"Cleo"));
    // Cleo takes the freed number 0 but stands after Bert: the order is that of creation, not of
    // the folder numbers.
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_1=Bert", "prof_0=Cleo"}));
    EXPECT_EQ(CProfileKit::ReadList(mKit.Read("profiles.bin")),
              (std::vector<std::string>{"prof_1=Bert", "prof_0=Cleo", "current="}));

    // A folder no profile owns still takes its name (and goes as an orphan once the list is saved).
    mKit.MakeFolder("prof_2");
    ASSERT_TRUE(mKit->CreateProfile(u"Dora"));
    // With 0 and 1 owned and the stray folder on 2, the lowest free number is 3. The save that
    // belongs to this creation then removes prof_2, as no entry lists it.
    EXPECT_EQ(ToNarrow(mKit.Profile(u"Dora").GetDirName()), "prof_3");
    EXPECT_EQ(mKit.Folders(), (std::vector<std::string>{"prof_0", "prof_1", "prof_3"}));

    // The restart reads the list back from disk, so this shows that the order of the entries
    // survives, not just their names.
    ASSERT_TRUE(mKit.Restart());
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_1=Bert", "prof_0=Cleo", "prof_3=Dora"}));
    EXPECT_FALSE(mKit->DeleteProfile(u"Anna")) << "unknown";
    EXPECT_FALSE(mKit->DeleteProfile(u""));
    EXPECT_TRUE(mPanics.Messages().empty()) << Panics();
}

// Names are compared exactly, so "anna", "Anna" and "ANNA" are three profiles and a fourth
// spelling finds none.
TEST_F(ProfileManTest, DisplayNamesAreUniqueAsTheyAreWritten)
{
    ASSERT_TRUE(mKit->CreateProfile(u"anna"));
    EXPECT_FALSE(mKit->CreateProfile(u"anna"));
    EXPECT_TRUE(mKit->CreateProfile(u"Anna"));
    EXPECT_TRUE(mKit->CreateProfile(u"ANNA"));
    EXPECT_TRUE(mKit->CreateProfile(u"Zo\u00eb"));
    EXPECT_EQ(mKit->GetCount(), 4u);
    EXPECT_EQ(mKit->FindByDisplayName(u"Anna"), mKit->GetProfile(1));
    EXPECT_EQ(mKit->FindByDisplayName(u"aNNa"), nullptr);

    // The name with the zero character needs its explicit length of 3; built from the bare literal
    // it would end at the zero and be the acceptable name "a".
    const std::u16string refused[] = {
        u"", std::u16string(u"a\0b", 3), u"line\nbreak", u"tab\t", u"\x1f", u"del\x7f", u"\r"};
    for (const std::u16string& name : refused)
        EXPECT_FALSE(mKit->CreateProfile(name)) << ToNarrow(name);
    // Still the four folders of the accepted names: a refused name leaves nothing on disk.
    EXPECT_EQ(mKit.Folders().size(), 4u);
    EXPECT_TRUE(mKit->CreateProfile(u"\x80 and \u00a0 are fine")) << "only C0 controls and DEL are refused";
}

// The display name is free text while the folder name comes from the manager's numbering. The test
// compares the whole tree below the temporary root before and after, so a file made or removed
// anywhere in it would show.
TEST_F(ProfileManTest, DisplayNamesNeverBecomePaths)
{
    mKit.Write("../../outside/keep.txt", "kept");
    const std::vector<std::string> before = CProfileKit::Tree(mKit.Root());
    const std::u16string names[] = {u"../x",      u"/tmp/x", u"a/b",      u"..",     u".",
                                    u"..\\..\\y", u"~",      u"Profiles", u"prof_0", u"../outside"};
    for (const std::u16string& name : names)
        EXPECT_TRUE(mKit->CreateProfile(name)) << ToNarrow(name);
    std::vector<std::string> folders;
    for (int i = 0; i < 10; ++i)
        folders.push_back("prof_" + std::to_string(i));
    std::sort(folders.begin(), folders.end());
    EXPECT_EQ(mKit.Folders(), folders);
    // The ninth name gets index 8, although its text is that of another profile's folder. Display
    // and folder names do not mix.
    EXPECT_EQ(ToNarrow(mKit.Profile(u"prof_0").GetDirName()), "prof_8");

    // Becoming current, storing values and settings, deleting: all stays inside "Profiles".
    mKit->SetCurrent(&mKit.Profile(u"../outside"));
    mKit->SetValue("k", "v");
    mKit->SetCurrent(&mKit.Profile(u"/tmp/x"));
    ASSERT_TRUE(mKit->DeleteAllProfiles());
    mKit.Stop();
    // After the manager has stopped, the list file is the one addition to the tree. Folders,
    // values and anything else stored for the ten profiles went with DeleteAllProfiles.
    std::vector<std::string> after = CProfileKit::Tree(mKit.Root());
    std::vector<std::string> expected = before;
    expected.push_back("personal/Profiles/profiles.bin");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(after, expected);
    EXPECT_EQ(mKit.Read("../../outside/keep.txt"), "kept");
}

// Saving the list also clears out folders that look like the manager's own but have no entry. The
// test sets true orphans beside near misses, since a looser name match would delete a folder the
// manager did not make.
TEST_F(ProfileManTest, OnlyOrphanProfileFoldersAreDeleted)
{
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    mKit.Write("prof_7/data.bin", "left behind");
    mKit.Write("prof_7/deeper/save.sav", "and more");
    // Not names the manager makes: somebody else's.
    for (const char* other :
         {"saves", "prof_", "prof_x", "Prof_3", "prof_3a", "prof_-1", "prof_ 1", "xprof_1"})
        mKit.MakeFolder(other);
    // A link named like a profile folder goes, what it points to stays.
    mKit.Write("../../elsewhere/keep.txt", "kept");
    // Following this link while deleting would empty "elsewhere". The link itself has to go and
    // the file behind it has to stay.
    std::filesystem::create_directory_symlink(mKit.Root() + "/elsewhere", mKit.At("prof_9"));

    ASSERT_TRUE(mKit->SaveProfiles());
    // The sort is by byte value, so the capital P puts "Prof_3" first, and the space and the minus
    // come before the digits. Of all names of the form prof_N, prof_0 alone is left, as Anna owns
    // it.
    EXPECT_EQ(mKit.Folders(), (std::vector<std::string>{"Prof_3", "prof_", "prof_ 1", "prof_-1", "prof_0",
                                                        "prof_3a", "prof_x", "saves", "xprof_1"}));
    EXPECT_FALSE(std::filesystem::is_symlink(mKit.At("prof_9")));
    EXPECT_EQ(mKit.Read("../../elsewhere/keep.txt"), "kept");
    EXPECT_TRUE(mPanics.Messages().empty()) << Panics();
}

// Loading filters the entries before it trusts the list. An entry needs a folder that exists, a
// name of the form prof_N and no earlier entry with the same folder or display name.
TEST_F(ProfileManTest, EntriesWhoseFoldersAreGoneOrNotProfileFoldersAreDropped)
{
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    ASSERT_TRUE(mKit->CreateProfile(u"Bert"));
    mKit.Stop();
    // Removed while no manager runs; the next start then meets an entry without its folder, drops
    // it and keeps Bert under his old number.
    std::filesystem::remove_all(mKit.At("prof_0"));
    ASSERT_TRUE(mKit.Start());
    EXPECT_EQ(Names(), std::vector<std::string>{"prof_1=Bert"});
    mKit.Stop();
    EXPECT_EQ(CProfileKit::ReadList(mKit.Read("profiles.bin")),
              (std::vector<std::string>{"prof_1=Bert", "current="}));

    // A list written by someone else: every entry has its folder, but only prof_N folders are taken, each
    // by one profile, each display name once.
    for (const char* folder : {"prof_1", "prof_2", "prof_3", "prof_x", "saves", "outside"})
        mKit.MakeFolder(folder);
    mKit.Write("saves/keep.txt", "kept");
    // Traced in order: the first entry's folder is a path, the second is taken, prof_x and saves
    // are not of the form, prof_2 repeats the name Bert, Twin repeats prof_1, "/tmp" and the empty
    // name are no folder names, and Cleo is taken. The list is validly sealed, so the start
    // succeeds in spite of the dropped entries.
    mKit.Write("profiles.bin", CProfileKit::ListBytes({{u"../personal/Profiles/prof_1", u"Up"},
                                                       {u"prof_1", u"Bert"},
                                                       {u"prof_x", u"Ex"},
                                                       {u"saves", u"Saves"},
                                                       {u"prof_2", u"Bert"},
                                                       {u"prof_1", u"Twin"},
                                                       {u"/tmp", u"Abs"},
                                                       {u"", u"Empty"},
                                                       {u"prof_3", u"Cleo"}},
                                                      u"Cleo"));
    ASSERT_TRUE(mKit.Start()) << Panics();
    EXPECT_EQ(Names(), (std::vector<std::string>{"prof_1=Bert", "prof_3=Cleo"}));
    EXPECT_EQ(mKit->GetCurrent(), &mKit.Profile(u"Cleo"));
    ASSERT_TRUE(mKit->DeleteAllProfiles());
    // prof_2 was never a profile here, since its entry was dropped, and so it goes as an orphan
    // along with the two real ones.
    EXPECT_EQ(mKit.Folders(), (std::vector<std::string>{"outside", "prof_x", "saves"}));
    EXPECT_EQ(mKit.Read("saves/keep.txt"), "kept");
}

// Values live in memory for the current profile. A switch first stores those of the profile being
// left and then loads those of the next one, so the test checks both the file left behind and the
// pairs in memory after each step.
TEST_F(ProfileManTest, ValuesFollowTheCurrentProfile)
{
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    ASSERT_TRUE(mKit->CreateProfile(u"Bert"));
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    mKit->SetValue("level", "3");
    mKit->SetValue("name", "Anna the brave");
    EXPECT_FALSE(mKit.Exists("prof_0/data.bin")) << "written when the profile stops being current";

    mKit->SetCurrent(&mKit.Profile(u"Bert"));
    EXPECT_EQ(CProfileKit::ReadValues(mKit.Read("prof_0/data.bin")),
              std::make_pair(true, CPairs{{"level", "3"}, {"name", "Anna the brave"}}));
    // Bert has no values file yet; he starts with an empty store and not with what Anna left in
    // memory.
    EXPECT_TRUE(Pairs().empty());
    EXPECT_FALSE(mKit->ContainsValue("level"));
    mKit->SetValue("bert", "b");

    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    EXPECT_EQ(Pairs(), (CPairs{{"level", "3"}, {"name", "Anna the brave"}}));
    EXPECT_EQ(CProfileKit::ReadValues(mKit.Read("prof_1/data.bin")),
              std::make_pair(true, CPairs{{"bert", "b"}}));

    // An empty store leaves no file behind.
    mKit->ClearValues();
    // Leaving Anna with a cleared store removes the file written at the earlier switch. Were it
    // kept, the old level would be back the next time she becomes current.
    mKit->SetCurrent(nullptr);
    EXPECT_FALSE(mKit.Exists("prof_0/data.bin"));
    EXPECT_TRUE(mKit.Exists("prof_1/data.bin"));

    // Shutdown stores the values and the current profile; the next start has them again.
    mKit->SetCurrent(&mKit.Profile(u"Bert"));
    mKit->SetValue("more", "m");
    // Restart destroys the running manager first, and that is the moment the new pair reaches the
    // disk. It joins "b", which was loaded again when Bert became current.
    ASSERT_TRUE(mKit.Restart());
    ASSERT_NE(mKit->GetCurrent(), nullptr);
    EXPECT_EQ(mKit->GetCurrent()->GetDisplayName(), u"Bert");
    EXPECT_EQ(Pairs(), (CPairs{{"bert", "b"}, {"more", "m"}}));
    EXPECT_TRUE(mPanics.Messages().empty()) << Panics();
}

// No profile is current here, so this is the store by itself: setting a key again moves it to the
// end instead of updating it in place.
TEST_F(ProfileManTest, TheStoreKeepsTheOrderOfLastSetting)
{
    mKit->SetValue("a", "1");
    mKit->SetValue("b", "2");
    mKit->SetValue("c", "3");
    mKit->SetValue("a", "4");
    EXPECT_EQ(Pairs(), (CPairs{{"b", "2"}, {"c", "3"}, {"a", "4"}}));
    EXPECT_TRUE(mKit->DeleteValue("b"));
    EXPECT_FALSE(mKit->DeleteValue("b"));
    EXPECT_EQ(Pairs(), (CPairs{{"c", "3"}, {"a", "4"}}));
    EXPECT_EQ(mKit->GetValue("a"), "4");
    EXPECT_EQ(mKit->GetValue("b"), "") << "a missing key reads empty";
    // The length of 7 keeps the zero byte and what follows it. Both an empty key and binary values
    // are allowed.
    mKit->SetValue("", std::string("bin\0ary", 7));
    EXPECT_EQ(mKit->GetValue(""), std::string("bin\0ary", 7));

    // Keys whose hashes are equal are still different keys.
    auto [first, second] = FindCrcCollision("key_", "", [](const std::string& iKey) { return Crc32(iKey); });
    ASSERT_FALSE(first.empty());
    // A store that matched by hash alone would overwrite the first value here and then answer
    // "two" for both keys.
    mKit->SetValue(first, "one");
    mKit->SetValue(second, "two");
    EXPECT_EQ(mKit->GetValue(first), "one");
    EXPECT_EQ(mKit->GetValue(second), "two");

    // A file's later duplicate replaces the earlier and takes its place at the end.
    std::string twice = CProfileKit::ValuesBytes({{"x", "1"}, {"y", "2"}, {"z", "3"}});
    // The third pair's key becomes "x" again.
    const size_t third = twice.size() - CFileChecksum::kSize - 6;
    // Pins the offset before the byte is changed. The last pair ends with the key 'z' (1 byte),
    // the value's length (4) and the value '3' (1), so 'z' stands 6 bytes before the check.
    ASSERT_EQ(twice[third], 'z');
    twice[third] = 'x';
    // ValuesBytes goes through Set and cannot make a duplicate itself, hence the patched byte. The
    // changed bytes also need a new check, or the file would be refused before the duplicate
    // mattered. The pairs x=1, y=2, x=3 then read as y=2, x=3.
    EXPECT_EQ(CProfileKit::ReadValues(CProfileKit::Resealed(twice)),
              std::make_pair(true, CPairs{{"y", "2"}, {"x", "3"}}));
}

// Follows settings both ways. A profile without a usable file receives what the game runs with at
// that moment, while one with a file imposes it on the renderer and the sound manager. The config
// manager has to be the current one for this, and it supplies the defaults.
TEST_F(ProfileManTest, AProfileGetsItsSettingsFromTheRunningGameTheFirstTime)
{
    mKit.Write("../../app/config.xml", "<C><SETTINGS sound_volume='0.5'/></C>");
    CFileSystemSource application(ToWide(mKit.Root() + "/app"));
    CAsCurrent<CConfigMan> current(&application);
    CConfigMan& config = current.Get();
    CFakeRenderer renderer(1280, 1024, {{800, 600}, {1024, 768}});
    ASSERT_TRUE(renderer.Initialised());
    CAsCurrent<CSoundMan> running(std::make_unique<CNullSoundDevice>());
    CSoundMan& sounds = running.Get();
    ASSERT_TRUE(sounds.Init());
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 0.5f) << "the defaults while no profile is current";

    // Moves the running game away from the defaults, so that the file written for Anna can be told
    // apart from one made of defaults.
    renderer->ChangeVideoMode({800, 600}, false);
    sounds.SetMusicVolume(0.25f);
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    ASSERT_FALSE(mKit.Exists("prof_0/settings.xml"));
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    ASSERT_TRUE(mKit.Exists("prof_0/settings.xml"));
    EXPECT_EQ(mKit.Read("prof_0/settings.xml"), kAnnasSettings);

    // A profile with its own file gets it applied, and the file stays as it was.
    ASSERT_TRUE(mKit->CreateProfile(u"Bert"));
    // Names no music volume. When it is applied, music must go from the running 0.25 to the
    // default of 1 and not keep the previous profile's level.
    const std::string bert = "<SETTINGS xres='1024' yres='768' fullscreen='0' sound_volume='0.75'/>";
    mKit.Write("prof_1/settings.xml", bert);
    mKit->SetCurrent(&mKit.Profile(u"Bert"));
    EXPECT_EQ(renderer->GetVideoSize(), (CVideoMode{1024, 768}));
    EXPECT_FALSE(renderer->IsFullscreen());
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 0.75f);
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 1.0f) << "what the file leaves out is the default";
    EXPECT_EQ(mKit.Read("prof_1/settings.xml"), bert);
    EXPECT_EQ(config.GetCurrentSettings().soundVolume.GetValue(), 0.75f);

    // Back to the first: its file is applied, not rewritten.
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    EXPECT_EQ(renderer->GetVideoSize(), (CVideoMode{800, 600}));
    EXPECT_FLOAT_EQ(sounds.GetMusicVolume(), 0.25f);
    EXPECT_EQ(config.GetCurrentSettings().xres.GetValue(), 800);

    // An unreadable file counts as none: the running settings replace it.
    mKit.Write("prof_1/settings.xml", "<not xml");
    mKit->SetCurrent(&mKit.Profile(u"Bert"));
    // Anna's settings were applied just before and are still the running ones, so Bert's replaced
    // file equals hers.
    EXPECT_EQ(mKit.Read("prof_1/settings.xml"), kAnnasSettings);

    mKit->SetCurrent(nullptr);
    EXPECT_EQ(config.GetCurrentSettings().musicVolume.GetValue(), 1.0f) << "no profile: the defaults";
    EXPECT_EQ(config.GetCurrentSettings().soundVolume.GetValue(), 0.5f);
    EXPECT_TRUE(mPanics.Messages().empty()) << Panics();
}

// The same first-time case, but with no renderer and no sound manager to ask. The settings written
// for the profile then come from the installation's config.
TEST_F(ProfileManTest, AtStartUpAProfileWithoutSettingsGetsTheInstallationsDefaults)
{
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    mKit.Stop();
    // The name of the current profile stays in the list stored by the shutdown, so the next start
    // makes Anna current again and finds no settings for her.
    std::filesystem::remove(mKit.At("prof_0/settings.xml"));

    // The profile manager starts before the renderer and the sound manager.
    mKit.Write("../../app/config.xml", "<C><SETTINGS fullscreen='0' xres='800' yres='600'/></C>");
    CFileSystemSource application(ToWide(mKit.Root() + "/app"));
    CAsCurrent<CConfigMan> config(&application);
    ASSERT_TRUE(mKit.Start());
    ASSERT_EQ(mKit->GetCurrent(), &mKit.Profile(u"Anna"));
    CSettings written;
    ASSERT_TRUE(mKit.Profile(u"Anna").ReadSettings(written));
    EXPECT_FALSE(written.fullscreen.GetValue());
    EXPECT_EQ(written.xres.GetValue(), 800);
    EXPECT_EQ(written.yres.GetValue(), 600);
    EXPECT_EQ(config->GetCurrentSettings().xres.GetValue(), 800);
}

// Saving, loading and asking for a file fail without a current profile, while a reset goes
// straight to the defaults. The config manager has no source here, so the defaults are the
// built-in ones, with sounds at 1.
TEST_F(ProfileManTest, SettingsOperationsOfScriptsNeedACurrentProfile)
{
    CConfigMan config(nullptr);
    CAsCurrent<CSoundMan> running(std::make_unique<CNullSoundDevice>());
    CSoundMan& sounds = running.Get();
    ASSERT_TRUE(sounds.Init());
    // Set to true beforehand, so that the false expected below proves the failing query writes its
    // answer.
    bool exists = true;
    EXPECT_FALSE(config.SaveProfileSettings());
    EXPECT_FALSE(config.LoadProfileSettings());
    EXPECT_FALSE(config.ProfileSettingsExist(exists));
    EXPECT_FALSE(exists);
    sounds.SetSoundVolume(0.1f);
    EXPECT_TRUE(config.ResetSettings()) << "resetting needs no profile";
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 1.0f);

    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    // Whether or not becoming current has made a file, none is left after this; removing a missing
    // file is no error.
    std::filesystem::remove(mKit.At("prof_0/settings.xml"));
    // The return value says that the question could be asked, and the answer comes in the
    // argument. With a current profile the call succeeds even when there is no file.
    ASSERT_TRUE(config.ProfileSettingsExist(exists));
    EXPECT_FALSE(exists);

    sounds.SetSoundVolume(0.25f);
    EXPECT_TRUE(config.SaveProfileSettings());
    ASSERT_TRUE(config.ProfileSettingsExist(exists));
    EXPECT_TRUE(exists);
    EXPECT_EQ(mKit.Read("prof_0/settings.xml"), "<SETTINGS sound_volume=\"0.25\"/>");

    // Changed in memory only, so that the load has something to undo: the file still says 0.25.
    sounds.SetSoundVolume(0.5f);
    EXPECT_TRUE(config.LoadProfileSettings());
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 0.25f);
    sounds.SetSoundVolume(0.5f);
    EXPECT_TRUE(config.ResetSettings());
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 1.0f);
    EXPECT_EQ(mKit.Read("prof_0/settings.xml"), "<SETTINGS sound_volume=\"0.25\"/>") << "the file stays";

    std::filesystem::remove(mKit.At("prof_0/settings.xml"));
    sounds.SetSoundVolume(0.5f);
    EXPECT_TRUE(config.LoadProfileSettings());
    EXPECT_FLOAT_EQ(sounds.GetSoundVolume(), 1.0f) << "without a file the defaults apply";
}

// A list that cannot be read whole is kept, never overwritten, and no folder is deleted.
TEST_F(ProfileManTest, ADamagedListIsKeptAsideAndNothingIsWritten)
{
    // Forged lists for the table below. A list is a 4-byte count, then for each entry two texts
    // with a 4-byte length in front, then the current name and the check. An entry here takes 4 +
    // 6 + 4 + 4 = 18 bytes, so the first ends at byte 22 and the second at byte 40.
    const std::string whole = CProfileKit::ListBytes({{u"prof_0", u"Anna"}, {u"prof_1", u"Bert"}}, u"Bert");
    std::string hugeName = whole;
    // Bytes 4 to 7 hold the first folder name's length, lowest byte first. They now say
    // 0x7fffffff, the largest positive 32-bit number, which would slip past a check for negative
    // lengths.
    hugeName[4] = '\xff', hugeName[5] = '\xff', hugeName[6] = '\xff', hugeName[7] = '\x7f';
    std::string hugeDisplay = CProfileKit::ListBytes({{u"prof_0", u"Anna"}}, u"");
    // The display name's length starts at 4 (count) + 4 (length) + 6 ("prof_0") = 14. All bits set
    // is the largest unsigned length, so adding it to a position in 32 bits would wrap around.
    hugeDisplay.replace(4 + 4 + 6, 4, "\xff\xff\xff\xff");
    const struct
    {
        const char* name;
        std::string bytes;
        std::vector<std::string> salvaged;
    } cases[] = {
        {"ends before the current name", whole.substr(0, whole.size() - 2), {"prof_0=Anna", "prof_1=Bert"}},
        {"ends inside the second entry", whole.substr(0, 30), {"prof_0=Anna"}},
        {"only part of the count", whole.substr(0, 3), {}},
        {"a count beyond the bytes", std::string("\xff\xff\xff\xff", 4) + whole.substr(4), {}},
        {"a folder name longer than the file", hugeName, {}},
        {"a display name longer than the file", hugeDisplay, {}},
        {"empty", "", {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Comes before the folder is emptied: the manager of the round before writes its list on
        // the way out, and later it would write over the forged one.
        mKit.Stop();
        std::filesystem::remove_all(mKit.Profiles());
        for (const char* folder : {"prof_0", "prof_1", "prof_7"})
            mKit.MakeFolder(folder);
        mKit.Write("prof_1/data.bin", CProfileKit::ValuesBytes({{"k", "v"}}));
        mKit.Write("profiles.bin", c.bytes);
        const std::vector<std::string> before = CProfileKit::Tree(mKit.Profiles());
        // Messages pile up over the rounds, so each round counts from here.
        const size_t first = mPanics.Messages().size();

        EXPECT_FALSE(mKit.Start());
        ASSERT_EQ(mPanics.Messages().size(), first + 1);
        EXPECT_EQ(mPanics.Messages()[first], "Error loading profiles: " + mKit.At("profiles.bin"));
        EXPECT_EQ(mPanics.Modules()[first], "ProfileMan");
        EXPECT_EQ(Names(), c.salvaged) << "what was read before the damage stays";
        EXPECT_EQ(mKit->GetCurrent(), nullptr);
        EXPECT_FALSE(mKit->IsWritable());
        // All writing calls are refused, deletion included. The salvaged entries may be
        // incomplete, and a save would take each folder missing among them, such as prof_7, for an
        // orphan.
        EXPECT_FALSE(mKit->SaveProfiles());
        EXPECT_FALSE(mKit->CreateProfile(u"Cleo"));
        EXPECT_FALSE(mKit->DeleteProfile(u"Anna"));
        EXPECT_FALSE(mKit->DeleteAllProfiles());
        mKit.Stop();

        std::vector<std::string> expected = before;
        // An empty file cannot be read at all, so there is nothing to keep aside.
        if (!c.bytes.empty())
        {
            expected.push_back("profiles.bin.damaged");
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(mKit.Read("profiles.bin.damaged"), c.bytes);
        }
        // The whole tree is compared, so prof_7 and Bert's values count as well, and a stray
        // temporary file would also fail the test.
        EXPECT_EQ(CProfileKit::Tree(mKit.Profiles()), expected);
        EXPECT_EQ(mKit.Read("profiles.bin"), c.bytes);
        EXPECT_EQ(mPanics.Messages().size(), first + 1) << "shutdown reports nothing more";
    }

    // Once the list reads again, the manager works as before.
    mKit.Write("profiles.bin", whole);
    ASSERT_TRUE(mKit.Start());
    EXPECT_TRUE(mKit->IsWritable());
    EXPECT_EQ(mKit->GetCurrent(), &mKit.Profile(u"Bert"));
    EXPECT_TRUE(mKit->SaveProfiles());
    // An orphan is removed again now that the list is known to be complete, the very folder that
    // was spared in every damaged round.
    EXPECT_FALSE(mKit.Exists("prof_7"));

    // A running manager that reloads a damaged list stops writing just the same.
    const std::string cut = whole.substr(0, 20);
    mKit.Write("profiles.bin", cut);
    mKit.MakeFolder("prof_7");
    EXPECT_FALSE(mKit->LoadProfiles());
    EXPECT_EQ(mKit->GetCurrent(), nullptr);
    EXPECT_FALSE(mKit->SaveProfiles());
    mKit.Stop();
    EXPECT_EQ(mKit.Read("profiles.bin"), cut);
    EXPECT_EQ(mKit.Read("profiles.bin.damaged"), cut);
    EXPECT_EQ(mKit.Folders(), (std::vector<std::string>{"prof_0", "prof_1", "prof_7"}));
}

// Every cut of the list, and every changed byte in it, is refused: the players' folders, their files and
// the list itself stay exactly as they were (a changed folder name would otherwise make a player's folder
// look abandoned, and the next save of the list would delete it).
TEST_F(ProfileManTest, AListCutAnywhereOrWithAnyByteChangedIsRefusedAndNothingIsTouched)
{
    // The check has to catch damage that still looks valid. Flipping bit 0x04 in the '0' of
    // "prof_0" gives "prof_4", a proper folder name. Without the check Anna's entry would be
    // dropped for its missing folder, and prof_0 would be an orphan at the next save.
    const std::string whole = CProfileKit::ListBytes({{u"prof_0", u"Anna"}, {u"prof_1", u"Bert"}}, u"Bert");
    std::vector<std::string> damaged;
    // Cut right before its check, the list is whole as a list without one (as written before the check
    // existed) and is taken.
    for (size_t length = 0; length < whole.size(); ++length)
        if (length != whole.size() - CFileChecksum::kSize)
            damaged.push_back(whole.substr(0, length));
    for (size_t at = 0; at < whole.size(); ++at)
        for (int bits : {0x01, 0x04, 0x80})
        {
            damaged.push_back(whole);
            damaged.back()[at] = static_cast<char>(damaged.back()[at] ^ bits);
        }
    for (const std::string& bytes : damaged)
    {
        // As in the test before, the old manager has to be gone before the files are laid out, or
        // its shutdown would write over them.
        mKit.Stop();
        std::filesystem::remove_all(mKit.Profiles());
        for (const char* folder : {"prof_0", "prof_1"})
            mKit.MakeFolder(folder);
        mKit.Write("prof_0/moment.sav", "a saved game");
        mKit.Write("profiles.bin", bytes);
        EXPECT_FALSE(mKit.Start()) << ::testing::PrintToString(bytes);
        // Shutdown is part of what is tested, as that is when a working manager saves its list and
        // clears orphans.
        mKit.Stop();
        EXPECT_EQ(mKit.Folders(), (std::vector<std::string>{"prof_0", "prof_1"}));
        EXPECT_EQ(mKit.Read("prof_0/moment.sav"), "a saved game");
        EXPECT_EQ(mKit.Read("profiles.bin"), bytes);
    }
}

// The values file is refused the same way when cut anywhere or changed in any byte.
TEST_F(ProfileManTest, AValuesFileCutAnywhereOrWithAnyByteChangedIsRefused)
{
    const std::string whole = CProfileKit::ValuesBytes({{"level", "3"}, {"inventory", "key;lamp"}});
    // The baseline: without it, a reader that refused everything would pass all the checks below.
    ASSERT_TRUE(CProfileKit::ReadValues(whole).first);
    for (size_t length = 0; length < whole.size(); ++length)
    {
        if (length != whole.size() - CFileChecksum::kSize)
        {
            EXPECT_FALSE(CProfileKit::ReadValues(whole.substr(0, length)).first) << length;
        }
    }
    for (size_t at = 0; at < whole.size(); ++at)
        for (int bits : {0x01, 0x04, 0x80})
        {
            std::string changed = whole;
            changed[at] = static_cast<char>(changed[at] ^ bits);
            // Each mask flips a single bit, so the byte differs from the original every time, also
            // where it falls inside the check itself.
            EXPECT_FALSE(CProfileKit::ReadValues(changed).first) << at << " " << bits;
        }
}

// Salvaged pairs stay usable and the store is saved again later, which would lose what could not
// be read. The copy is therefore made at loading, before anything can be rewritten.
TEST_F(ProfileManTest, ADamagedValuesFileIsKeptAsideBeforeItIsRewritten)
{
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    const std::string whole = CProfileKit::ValuesBytes({{"first", "1"}, {"second", "2"}});
    // Drops the check and one byte more, the "2" that is the second pair's value. The first pair
    // is still complete and the second is not.
    const std::string cut = whole.substr(0, whole.size() - CFileChecksum::kSize - 1);
    mKit.Write("prof_0/data.bin", cut);
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    EXPECT_EQ(Pairs(), (CPairs{{"first", "1"}})) << "the pairs before the damage stay";
    EXPECT_EQ(mPanics.Messages(),
              std::vector<std::string>{"Error loading profile data: " + mKit.At("prof_0/data.bin")});
    EXPECT_EQ(mKit.Read("prof_0/data.bin.damaged"), cut);
    // Loading alone does not repair the file; it is replaced when the profile stops being current.
    EXPECT_EQ(mKit.Read("prof_0/data.bin"), cut);

    mKit->SetValue("third", "3");
    mKit->SetCurrent(nullptr);
    EXPECT_EQ(CProfileKit::ReadValues(mKit.Read("prof_0/data.bin")),
              std::make_pair(true, CPairs{{"first", "1"}, {"third", "3"}}));
    EXPECT_EQ(mKit.Read("prof_0/data.bin.damaged"), cut) << "the only copy of the damaged pairs";

    // Counts and lengths beyond the bytes fail before anything is made of them.
    std::string hugeCount = whole;
    hugeCount.replace(0, 4, "\xff\xff\xff\xff");
    std::string hugeValue = whole;
    // The first value's length stands after the count (4), the key's length (4) and "first" (5),
    // at byte 13. The pair is given up as a whole, so its good key does not appear with an empty
    // value.
    hugeValue.replace(4 + 4 + 5, 4, "\xfe\xff\xff\xff");
    for (const std::string& bytes : {hugeCount, hugeValue})
        EXPECT_EQ(CProfileKit::ReadValues(bytes), std::make_pair(false, CPairs{}));
}

// A file of zero bytes gives nothing to copy, so unlike the cut file above it gets no ".damaged"
// twin. Without that twin the manager refuses to write over it.
TEST_F(ProfileManTest, AValuesFileThatCannotBeReadAtAllIsLeftAlone)
{
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    mKit.Write("prof_0/data.bin", "");
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    EXPECT_TRUE(Reported("Error loading profile data: "));
    EXPECT_FALSE(mKit.Exists("prof_0/data.bin.damaged"));

    // Neither an empty store nor a new value replaces it while there is no copy of it.
    mKit->SetCurrent(nullptr);
    EXPECT_TRUE(mKit.Exists("prof_0/data.bin"));
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    mKit->SetValue("k", "v");
    mKit->SetCurrent(nullptr);
    // Read gives "<missing>" for an absent file, so the empty text also proves that the file is
    // still there.
    EXPECT_EQ(mKit.Read("prof_0/data.bin"), "");
    EXPECT_EQ(mPanics.Messages().back(), "Error saving profile data: " + mKit.At("prof_0/data.bin"));
}

TEST_F(ProfileManTest, FailuresAreReported)
{
    // The profiles folder cannot be made where a file has its name.
    CProfileKit blocked;
    // The kit's constructor makes just the personal folder, so the name "Profiles" is still free.
    // The stream is a temporary and closes at the end of this statement, before Start looks at the
    // name.
    std::ofstream(blocked.Profiles()) << "a file";
    EXPECT_FALSE(blocked.Start());
    EXPECT_EQ(mPanics.Messages(), std::vector<std::string>{"Error creating profile folder"});
    EXPECT_EQ(mPanics.Modules(), std::vector<std::string>{"ProfileMan"});
    blocked.Stop();
    EXPECT_EQ(mPanics.Messages().size(), 1u) << "a manager that never started saves nothing";

    // The profiles folder vanished under a running manager.
    ASSERT_TRUE(mKit->CreateProfile(u"Anna"));
    mKit->SetCurrent(&mKit.Profile(u"Anna"));
    mKit->SetValue("k", "v");
    // Anna's value is in memory only at this point, so both the list and her values have nowhere
    // to go at shutdown.
    std::filesystem::remove_all(mKit.Profiles());
    // Fails without a message of its own: the next one captured is that of CreateProfile. The two
    // about saving follow during Stop, the list first and then the values.
    EXPECT_FALSE(mKit->SaveProfiles());
    EXPECT_FALSE(mKit->CreateProfile(u"Bert"));
    EXPECT_EQ(mPanics.Messages().back(), "Error creating profile directory");
    mKit.Stop();
    const std::vector<std::string> expected{"Error creating profile folder",
                                            "Error creating profile directory", "Error saving profiles",
                                            "Error saving profile data: " + mKit.At("prof_0/data.bin")};
    EXPECT_EQ(mPanics.Messages(), expected);
}

// Ten thousand folders are made and removed: in memory where the system has a folder for that, as a disk
// makes this slow.
TEST_F(ProfileManTest, TenThousandTakenFolderNamesAreTheLimit)
{
    CProfileKit many(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
    ASSERT_TRUE(many.Start());
    // The numbers 0 to 9999 are all taken by folders no profile owns; a taken name counts even
    // when it belongs to nobody.
    for (int i = 0; i < 10000; ++i)
        std::filesystem::create_directory(many.At("prof_" + std::to_string(i)));
    EXPECT_FALSE(many->CreateProfile(u"Anna"));
    EXPECT_EQ(mPanics.Messages(), std::vector<std::string>{"Error getting unique directory name"});
    std::filesystem::remove(many.At("prof_5000"));
    // Freeing one number in the middle is enough, so the search runs through the whole range. The
    // save that comes with the creation then deletes the other 9999 folders.
    ASSERT_TRUE(many->CreateProfile(u"Anna"));
    EXPECT_EQ(many->GetProfile(0)->GetDirName(), u"prof_5000");
    EXPECT_EQ(many.Folders(), std::vector<std::string>{"prof_5000"}) << "the others were orphans";
}

// A profile is given its path and its folder name separately, and the path has to end in that
// name. On a mismatch it has no source, and the calls that follow give null and false without
// reporting again.
TEST_F(ProfileManTest, AProfileWhosePathLacksItsFolderNameHasNoFolder)
{
    CProfile profile(u"/somewhere/else/", u"prof_3", u"Anna");
    EXPECT_EQ(profile.GetSource(), nullptr);
    EXPECT_FALSE(profile.Exists());
    EXPECT_EQ(mPanics.Messages(), std::vector<std::string>{"Rootdir does not match dirname"});
    EXPECT_EQ(mPanics.Modules(), std::vector<std::string>{"Profile"});
    CProfile good(ToWide(mKit.At("prof_3")), u"prof_3", u"Anna");
    EXPECT_FALSE(good.Exists()) << "the folder is not there yet";
    mKit.MakeFolder("prof_3");
    // The same object now answers true, so existence is looked up at each call and not settled
    // when the profile is made.
    EXPECT_TRUE(good.Exists());
}

// Fixes the layout of the list in bytes as well as its round trip, so a change made to writer and
// reader alike would still be noticed. The names hold an accented letter and a character that
// takes two UTF-16 units.
TEST_F(ProfileManTest, ListsRoundTrip)
{
    const std::vector<CProfileMan::CEntry> entries{{u"prof_0", u"Zo\u00eb"},
                                                   {u"prof_12", u"\U0001F600 smile"}};
    const std::string bytes = CProfileKit::ListBytes(entries, u"Zo\u00eb");
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
    // Four length bytes and six letters make the 10. The hex escape ends before the "p", which is
    // no hex digit.
    EXPECT_EQ(bytes.substr(4, 10), std::string("\x06\x00\x00\x00prof_0", 10));
    EXPECT_EQ(CProfileKit::ReadList(bytes),
              (std::vector<std::string>{"prof_0=Zo\u00eb", "prof_12=\U0001F600 smile", "current=Zo\u00eb"}));
    EXPECT_TRUE(CProfileMan::IsProfileDirName(u"prof_0"));
    // Neither a leading zero nor ten digits are a problem: the form of the name is checked, not
    // the size of the number.
    EXPECT_TRUE(CProfileMan::IsProfileDirName(u"prof_0123456789"));
    // U+0661 is a digit in Unicode but not one of 0 to 9. Together with the other case, the spaces
    // and the trailing slash it shows that the whole name has to match.
    for (const char16_t* name : {u"prof_", u"prof_1/", u"prof_\u0661", u"PROF_1", u" prof_1", u"prof_1 "})
        EXPECT_FALSE(CProfileMan::IsProfileDirName(name)) << ToNarrow(name);
}

} // namespace
} // namespace Engine::Test
