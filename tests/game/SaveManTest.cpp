// Saved states in a running application: requests carried out at the frame's end, the handlers and hooks
// around them, files that are cut short, damaged or hostile, and loads that fail part way.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <lua.hpp>

#include "app/AppFixture.h"
#include "game/LevelMan.h"
#include "game/Profile.h"
#include "game/ProfileMan.h"
#include "game/SaveMan.h"
#include "game/SavedStateFile.h"
#include "scene/GameObject.h"
#include "script/LuaMan.h"
#include "sound/SoundMan.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

namespace fs = std::filesystem;

// Fixture that writes a small application to disk, runs it until its start level is up, and then
// lets each test drive it through Lua. Requests made with `game.saveState` and `game.loadState`
// take effect only in a later `Frame()`, so tests pair `Run` with `Frame`; `LoadBytes` skips that
// queue and loads at once.
class CSaveManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mApp.dir.Write("app/config.xml", "<ROOT><CONFIG start_level='town'/></ROOT>");
        // The load hook creates profile 'p' only if it is absent and makes it current, which
        // `ProfileFolder` depends on. The two state hooks append to the global `trace`; the load
        // hook also adds `counter`, so its entry reveals whether Lua values were already restored
        // when it ran.
        mApp.dir.Write("app/Assets/Application/Application.xml",
                       "<APPLICATION on_load=\"if not profile.exists('p') then profile.create('p') end"
                       " profile.setCurrent('p')\" on_save_state=\"trace[#trace + 1] = 'hook save'\""
                       " on_load_state=\"trace[#trace + 1] = 'hook load ' .. tostring(counter)\">"
                       "<LOADER_SCREENS><SCREEN name='loading' guipack='loader' progressbar='loader/bar'/>"
                       "</LOADER_SCREENS><SCRIPTS><SCRIPT name='main.lua'/></SCRIPTS></APPLICATION>");
        // `trace` has to exist before any handler runs, because `#trace` on nil is a Lua error.
        mApp.dir.Write("app/Assets/Application/Scripts/main.lua", "trace = {} counter = 1\n");
        // The desktop and bar names together form the path 'loader/bar' that the application's
        // loader screen gives for its progress bar.
        mApp.dir.Write("app/Assets/GUI/loader/gui.xml",
                       "<PACK><GUI><DESKTOP name='loader' size='1024;768' pivot='-512;-384'>"
                       "<PROGRESSBAR name='bar' position='512;384' size='600;40'/></DESKTOP></GUI></PACK>");
        mApp.dir.Write("app/Assets/GUI/hud/gui.xml",
                       "<PACK><GUI><DESKTOP name='hud' size='1024;768' pivot='-512;-384'>"
                       "<CONTROL name='badge' position='900;700' size='100;50'"
                       " on_savestate=\"trace[#trace + 1] = 'gui save'\""
                       " on_loadstate=\"trace[#trace + 1] = 'gui load'\"/></DESKTOP></GUI></PACK>");
        // The `loader_screen` value 'loading' is what the first test later expects
        // `game.getLoaderScreen` to return for a save made in this level.
        mApp.dir.Write(
            "app/Assets/Levels/town/level.xml",
            "<LEVEL name='town' start_location='square' loader_screen='loading'"
            " on_saving_state=\"trace[#trace + 1] = 'level save'\""
            " on_load_state=\"trace[#trace + 1] = 'level load'\">"
            "<LOCATIONS><LOCATION name='square'/></LOCATIONS><GUIS><GUI name='hud'/></GUIS></LEVEL>");
        // Only the crate has state handlers, so each save or load adds one object entry to
        // `trace`. Its save entry includes `{0}`, which the first test expects to be the crate's
        // object ID.
        mApp.dir.Write("app/Assets/Locations/square/location.xml",
                       "<PACK><LOCATION name='square' size='1024;768' pivot='-512;-384'><LAYER name='ground'>"
                       "<SPRITE name='crate' position='256;192' size='128;128'"
                       " on_savestate=\"trace[#trace + 1] = 'object save ' .. {0}\""
                       " on_loadstate=\"trace[#trace + 1] = 'object load'\"/>"
                       "<SPRITE name='lamp' position='700;500' size='100;100'/></LAYER></LOCATION></PACK>");
        ASSERT_TRUE(mApp.application->Init());
        // Runs up to 10 frames until the level has a current pack. The bound turns a level that
        // never comes up into a failed assertion instead of an endless loop.
        for (int frame = 0; frame < 10 && !(CLevelMan::Instance() && CLevelMan::Instance()->GetCurrentPack());
             ++frame)
            mApp.application->Frame();
        ASSERT_TRUE(CLevelMan::Instance()->GetCurrentPack());
        ASSERT_TRUE(CProfileMan::Instance()->GetCurrent());
        CSoundMan::Instance()->SetStateFadeDuration(0.0f);
    }

    // Runs the Lua text; its last value, as text, from `result`.
    std::string Eval(const std::string& iExpression)
    {
        CLuaMan& lua = *CLuaMan::Instance();
        // The text is placed inside `tostring(...)`, so it must be an expression, not a statement.
        // If it fails, the failure is recorded but the function goes on and reads whatever
        // `result` held before.
        EXPECT_TRUE(lua.Execute("result = tostring(" + iExpression + ")")) << iExpression;
        lua_State* L = lua.GetState();
        lua_getglobal(L, "result");
        std::string value = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
        // Removes the value pushed by `lua_getglobal`, so repeated calls don't grow the Lua stack.
        // The text was copied into `value` first, as the pointer from Lua is not to be relied on
        // after the pop.
        lua_pop(L, 1);
        return value;
    }
    // A failed ASSERT here returns from `Run` only; the calling test is marked as failed but
    // continues with its next line.
    void Run(const std::string& iCode) { ASSERT_TRUE(CLuaMan::Instance()->Execute(iCode)) << iCode; }
    void Frame() { mApp.application->Frame(); }

    // Needs a current profile, since the result of `GetCurrent()` is dereferenced unchecked.
    fs::path ProfileFolder()
    {
        return fs::path(ToNarrow(CProfileMan::Instance()->GetCurrent()->GetSource()->GetRoot()));
    }
    // A missing file yields an empty string, because the stream fails to open and the iterators
    // are equal at once. The first test uses this to show that nothing has been written yet.
    std::string ReadSave(const std::string& iName)
    {
        std::ifstream file(ProfileFolder() / (iName + ".sav"), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    }
    bool LoadBytes(const std::string& iBytes)
    {
        return CSaveMan::Instance()->LoadStateFile(reinterpret_cast<const uint8_t*>(iBytes.data()),
                                                   static_cast<uint32_t>(iBytes.size()));
    }
    // What a script can see of the game: values, a closure's upvalue, objects' places and visibility.
    std::string Fingerprint()
    {
        // Needs the globals `crate` and `lamp` that `Play` sets. `bump(0)` returns the hidden
        // upvalue without changing it, so taking a fingerprint leaves the compared values alone;
        // `getPosition` returns two values, which the table joins as '300,320'.
        return Eval(
            "counter .. ' ' .. tostring(bump and bump(0)) .. ' ' .. table.concat({object.getPosition("
            "crate)}, ',') .. ' ' .. tostring(object.getVisible(lamp)) .. ' ' .. location.getCurrentID() .."
            " ' ' .. tostring(object.getParentID(lamp) == crate)");
    }
    // The game in a state worth saving.
    void Play()
    {
        // `hidden` is reachable only through the closure, so its value survives a load only if
        // upvalues are saved too. It starts at 10 and `bump(1)` makes it 11.
        Run("counter = 5 local hidden = 10 function bump(n) hidden = hidden + n return hidden end bump(1)"
            " crate = object.getIDByPath('square/ground/crate') lamp = "
            "object.getIDByPath('square/ground/lamp')"
            " object.setPosition(crate, 300, 320) object.setVisible(lamp, false)");
    }

    CAppFixture mApp;
};

TEST_F(CSaveManTest, SaveRunsHandlersThenWritesTheFileThenLoadRestoresAndRunsTheLoadHandlers)
{
    Play();
    Run("trace = {} game.saveState('first')");
    EXPECT_EQ(ReadSave("first"), "") << "nothing is written before the frame's update";
    Frame();
    const std::string bytes = ReadSave("first");
    ASSERT_GT(bytes.size(), CSavedStateFile::kHeaderSize);
    EXPECT_EQ(bytes.compare(0, 8, std::string(CSavedStateFile::kMagic, 8)), 0);
    // Fixes the order of the save handlers: GUI, scene objects, level, then application.
    EXPECT_EQ(Eval("table.concat(trace, '|')"), "gui save|object save " +
                                                    Eval("object.getIDByPath('square/ground/crate')") +
                                                    "|level save|hook save");
    const std::string saved = Fingerprint();
    EXPECT_EQ(saved, "5 11 300,320 false " + Eval("location.getCurrentID()") + " false");
    EXPECT_EQ(Eval("game.isSaveExists('first')"), "true");
    EXPECT_EQ(Eval("game.getLoaderScreen('first')"), "loading");

    // Changes the counter, the upvalue (11 to 111), the lamp's visibility and the crate's
    // position, and empties `trace`, so a load that skipped one of these would show in the checks
    // below.
    Run("counter = 9 bump(100) object.setVisible(lamp, true) object.setPosition(crate, 0, 0) trace = {}");
    Run("game.loadState('first')");
    Frame();
    EXPECT_EQ(Fingerprint(), saved);
    // The trace itself came back with the state; the load handlers wrote after it.
    EXPECT_EQ(Eval("table.concat(trace, '|')"),
              "gui save|object save " + Eval("object.getIDByPath('square/ground/crate')") +
                  "|level save|gui load|object load|level load|hook load 5");
    EXPECT_EQ(Eval("game.deleteSave('first')"), "true");
    EXPECT_EQ(Eval("game.isSaveExists('first')"), "false");
}

TEST_F(CSaveManTest, OnlyTheLastRequestOfAFrameIsCarriedOut)
{
    CPanicCapture panics;
    Run("game.saveState('a') game.loadState('a')");
    Frame();
    // The load replaced the pending save, so no file appears; the load then finds no 'a' to read
    // and reports an error.
    EXPECT_FALSE(fs::exists(ProfileFolder() / "a.sav"));
    EXPECT_TRUE(panics.Has("Error loading state from file"));
}

// Files cut short at every length and with any single byte changed are refused before anything changes.
TEST_F(CSaveManTest, DamagedFilesAreRefusedAndTheGameIsUnchanged)
{
    Play();
    Run("game.saveState('good')");
    Frame();
    const std::string bytes = ReadSave("good");
    ASSERT_FALSE(bytes.empty());
    // Moves the game away from the saved counter of 5, so that a damaged file which was applied
    // after all would alter the fingerprint.
    Run("counter = 6");
    const std::string before = Fingerprint();
    CPanicCapture panics;
    for (size_t length = 0; length < bytes.size(); ++length)
        ASSERT_FALSE(LoadBytes(bytes.substr(0, length))) << "cut at " << length;
    // The step grows with the offset: every byte below 64, every second one from 64, every third
    // from 128. This tests the start of the file densely while keeping the number of loads small
    // for a large file.
    for (size_t at = 0; at < bytes.size(); at += 1 + at / 64)
    {
        std::string flipped = bytes;
        // Flips exactly one bit, chosen by the offset, so the byte is sure to differ: at offset 10
        // it is bit 2, a change of 4.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << (at % 8)));
        ASSERT_FALSE(LoadBytes(flipped)) << "byte " << at;
    }
    EXPECT_EQ(Fingerprint(), before);
    // The untouched bytes must still load, which shows that the refusals above came from the
    // damage and not from the way the test loads.
    ASSERT_TRUE(LoadBytes(bytes)) << (panics.Messages().empty() ? "" : panics.Messages().back());
    EXPECT_EQ(Eval("counter"), "5");
}

// An intact file whose content cannot be restored (here: cut inside a later block and framed again) fails
// part way through; the game is put back exactly as it was before the load.
TEST_F(CSaveManTest, ALoadThatFailsPartWayPutsTheGameBack)
{
    Play();
    Run("game.saveState('good')");
    Frame();
    const std::string file = ReadSave("good");
    ASSERT_GT(file.size(), CSavedStateFile::kHeaderSize);
    // Drops the header so that the shortened body can be wrapped with a new one that matches it.
    const std::string body = file.substr(CSavedStateFile::kHeaderSize);
    // Sets a state unlike the saved one: the upvalue goes from 11 to 16, and linking the lamp to
    // the crate turns the last part of the fingerprint to true. Leftovers of a partial load would
    // therefore be visible.
    Run("counter = 7 bump(5) object.setPosition(crate, 10, 20) object.link(lamp, crate)");
    const std::string before = Fingerprint();
    ASSERT_EQ(before, "7 16 10,20 false " + Eval("location.getCurrentID()") + " true");
    CPanicCapture panics;
    // Cuts at 1/16 to 15/16 of the body; a body of 1600 bytes would be cut at 100, 200 and so on
    // to 1500. 16/16 is left out because it is the complete body, which can load.
    for (int part = 1; part < 16; ++part)
    {
        const size_t cut = body.size() * part / 16;
        CMemoryStream shortened(1024, body.data(), static_cast<uint32_t>(cut));
        std::unique_ptr<CMemoryStream> framed = CSavedStateFile::Wrap(shortened);
        ASSERT_TRUE(framed);
        EXPECT_FALSE(CSaveMan::Instance()->LoadStateFile(framed->GetData(), framed->GetSize())) << cut;
        ASSERT_EQ(Fingerprint(), before) << "after a load cut at " << cut << " of " << body.size() << ": "
                                         << ::testing::PrintToString(panics.Messages());
        // Lets the restored game run a frame before the next attempt, whose comparison then also
        // covers that frame.
        Frame();
    }
    EXPECT_FALSE(panics.Has("The game could not be put back as it was before the failed load"));
}

TEST_F(CSaveManTest, HostileSaveNamesAreRefusedAndNothingOutsideTheProfileChanges)
{
    auto listing = [&]
    {
        std::vector<std::string> entries;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(mApp.dir.Path()))
            entries.push_back(entry.path().string());
        // Directory iteration has no specified order, so the paths are sorted before two listings
        // are compared. Only paths are compared, not file contents.
        std::sort(entries.begin(), entries.end());
        return entries;
    };
    Run("game.saveState('keep')");
    Frame();
    const std::vector<std::string> before = listing();
    CPanicCapture panics;
    // These strings are unescaped twice, by C++ and then by Lua. The backslash name reaches the
    // game as a, one backslash, b; `\1` becomes a control character and `\t` a tab.
    const char* const names[] = {"../x", "/tmp/x", "a/b",        "",          ".",
                                 "..",   "a\\\\b", "bad\\1name", "tab\\tname"};
    for (const char* name : names)
    {
        const std::string quoted = std::string("'") + name + "'";
        Run("game.saveState(" + quoted + ")");
        Frame();
        Run("game.loadState(" + quoted + ")");
        Frame();
        EXPECT_EQ(Eval("game.isSaveExists(" + quoted + ")"), "false") << name;
        EXPECT_EQ(Eval("game.deleteSave(" + quoted + ")"), "false") << name;
        // Unlike the two calls above, which return false, `game.getLoaderScreen` makes the script
        // itself fail for such a name.
        EXPECT_FALSE(CLuaMan::Instance()->Execute("game.getLoaderScreen(" + quoted + ")")) << name;
    }
    EXPECT_EQ(listing(), before);
    // The listing covers only the test's own directory, so the target of the absolute name is
    // checked separately.
    EXPECT_FALSE(fs::exists("/tmp/x.sav"));
    EXPECT_EQ(Eval("game.isSaveExists('keep')"), "true");
}

TEST_F(CSaveManTest, WithoutACurrentProfileNothingIsSavedOrLoaded)
{
    // Undoes what the application's load hook set up. From here on `ProfileFolder` and `ReadSave`
    // must not be used, as they dereference the current profile.
    CProfileMan::Instance()->SetCurrent(nullptr);
    CPanicCapture panics;
    Run("counter = 3 game.saveState('x')");
    Frame();
    EXPECT_TRUE(panics.Has("Profile does not exists"));
    Run("game.loadState('x')");
    Frame();
    EXPECT_EQ(Eval("counter"), "3");
    EXPECT_EQ(Eval("game.isSaveExists('x')"), "false");
    EXPECT_TRUE(panics.Has("Profile does not exist"));
    EXPECT_FALSE(CLuaMan::Instance()->Execute("game.getLoaderScreen('x')"));
}

} // namespace
} // namespace Engine::Test
