// The real executable on small games.
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

#include <fstream>

#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"
#include "support/AnimationLibrary.h"
#include "support/Process.h"
#include "support/TempDir.h"

using Engine::Test::CProcess;
using Engine::Test::CProcessResult;
using Engine::Test::CTempDir;
using Engine::Test::WriteAnimationLibrary;

namespace
{

// The tests start the real executable as a child process on a nearly empty game and look at its
// exit status, its output and the files it leaves. CGameDir writes that game and prepares an
// environment that keeps the runtime and data folders inside the same temporary folder. Processes
// given the same CGameDir therefore compete for one lock file, which LockIsHeld can probe from the
// test. A test that needs other conditions passes its own list of variables instead of changing
// the shared one.
struct CGameDir
{
    CTempDir dir;
    std::vector<std::string> environment;
    CGameDir()
    {
        dir.Write("game/config.xml", "<ROOT><CONFIG show_console='1'/></ROOT>");
        dir.Write("game/Assets/.keep", "");
        WriteAnimationLibrary(dir, "game/Assets");
        environment = {"XDG_RUNTIME_DIR=" + dir.Path(), "XDG_DATA_HOME=" + (dir / "data"),
                       "SDL_VIDEODRIVER=offscreen"};
    }
    std::string Root() const { return dir / "game"; }
};

// Tells whether another open of the file holds its lock. The file is opened without being created,
// so a missing file counts as not held and the function can be polled before the game has made it.
bool LockIsHeld(const std::string& iPath)
{
    int fd = ::open(iPath.c_str(), O_RDWR);
    if (fd < 0)
        return false;
    // LOCK_NB makes the call return at once instead of waiting for the holder. The lock belongs to
    // the open file, so this separate open conflicts with the game's.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

} // namespace

// CGameDir only names the data folder and does not create it, so finding it afterwards shows that
// the executable made it.
TEST(Executable, RunsFramesHeadlessAndExitsZero)
{
    CGameDir game;
    CProcessResult result =
        CProcess::Run({"--headless", "--frames", "120", "--root", game.Root()}, game.environment);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    // The personal data folder is made where the environment says.
    EXPECT_TRUE(std::filesystem::is_directory(game.dir / "data"));
}

TEST(Executable, SecondInstanceReportsAndEnds)
{
    CGameDir game;
    // The huge frame count keeps the first copy running until it is killed below.
    CProcess first(CProcess::Executable(), {"--headless", "--frames", "100000000", "--root", game.Root()},
                   game.environment);
    ASSERT_TRUE(first.Started());
    // The runtime folder is the temporary folder itself, so the lock file lies directly in it.
    std::string lock = game.dir / "Quillmere_game.lock";
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The second copy may start only once the first holds the lock, or it could win the race and
    // run normally. The loop also ends after 30 seconds, which is why the lock is asserted again
    // after it.
    while (!LockIsHeld(lock) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(LockIsHeld(lock));

    CProcessResult second =
        CProcess::Run({"--headless", "--frames", "5", "--root", game.Root()}, game.environment);
    // Ending because another copy runs counts as success, so only the message tells this run from
    // a normal one.
    EXPECT_EQ(second.status, 0);
    EXPECT_NE(second.err.find("Another copy of 'Quillmere' already running"), std::string::npos)
        << second.err;
    // The system drops the lock when its process ends, even by a kill. Waiting makes sure that has
    // happened before the third start, so a lock file left on disk does not block it.
    first.Kill();
    first.Wait();

    // Once the first is gone, a new start works.
    CProcessResult third =
        CProcess::Run({"--headless", "--frames", "2", "--root", game.Root()}, game.environment);
    EXPECT_EQ(third.status, 0) << third.err;
}

// Status 2 stands for a bad command line or a bad input file. Neither the option error, the help
// nor the version needs a game folder, so those runs name none.
TEST(Executable, OptionsAndStartupFailures)
{
    CGameDir game;
    CProcessResult bad = CProcess::Run({"--frames", "x"}, game.environment);
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("--frames"), std::string::npos);
    CProcessResult help = CProcess::Run({"--help"}, game.environment);
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--root DIR"), std::string::npos);
    CProcessResult version = CProcess::Run({"--version"}, game.environment);
    EXPECT_EQ(version.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the output begins with the program's name.
    EXPECT_EQ(version.out.rfind("quillmere ", 0), 0u);

    // The first line is valid and the second is not, so the 2 in the message shows that lines are
    // counted from 1.
    game.dir.Write("input.txt", "1 move 5 5\n2 wiggle\n");
    CProcessResult badInput = CProcess::Run(
        {"--headless", "--input", game.dir / "input.txt", "--root", game.Root()}, game.environment);
    EXPECT_EQ(badInput.status, 2);
    EXPECT_NE(badInput.err.find(game.dir / "input.txt" + ":2: unknown event 'wiggle'"), std::string::npos)
        << badInput.err;

    // No place for player data: start-up fails with a non-zero status.
    game.dir.Write("plainfile", "");
    // HOME lies below a plain file, so no folder can be created there, whatever rights the user
    // running the test has.
    std::vector<std::string> noHome = {"XDG_RUNTIME_DIR=" + game.dir.Path(),
                                       "XDG_DATA_HOME=", "HOME=" + (game.dir / "plainfile/home"),
                                       "SDL_VIDEODRIVER=offscreen"};
    CProcessResult failed = CProcess::Run({"--headless", "--frames", "5", "--root", game.Root()}, noHome);
    EXPECT_NE(failed.status, 0);
    EXPECT_NE(failed.err.find("Error creating documents source"), std::string::npos) << failed.err;
}

TEST(Executable, RunsApplicationScriptsAndHooks)
{
    CGameDir game;
    // The hook joins a global that only start.lua sets. If on_load ran before the scripts, joining
    // nil would be a Lua error and the line would never be printed.
    game.dir.Write("game/Assets/Application/Application.xml",
                   "<APPLICATION on_load=\"print('on_load ' .. greeting)\"\n"
                   "             on_update=\"frames = (frames or 0) + 1; if frames == 3 then print('third "
                   "frame') end\">\n"
                   "  <SCRIPTS><SCRIPT name='start.lua'/></SCRIPTS>\n"
                   "</APPLICATION>");
    game.dir.Write("game/Assets/Application/Scripts/start.lua", "greeting = 'from the script'\n");
    CProcessResult result =
        CProcess::Run({"--headless", "--frames", "10", "--root", game.Root()}, game.environment);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("on_load from the script"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("third frame"), std::string::npos) << result.out;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
}

TEST(Executable, WritesTheLastFrameAsScreenshot)
{
    CGameDir game;
    std::string shot = game.dir / "shot.png";
    // The picture must be of the whole window although the run is headless.
    CProcessResult result = CProcess::Run(
        {"--headless", "--frames", "3", "--screenshot", shot, "--root", game.Root()}, game.environment);
    ASSERT_EQ(result.status, 0) << result.err;
    std::ifstream file(shot, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A missing file also reads as no bytes, so this catches a screenshot that was never written.
    ASSERT_FALSE(bytes.empty());
    Engine::CMemoryStream stream(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    Engine::CPictureLoader loader;
    std::unique_ptr<Engine::CBitmap> picture = loader.LoadPicture(stream);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->GetWidth(), 1024);
    // The loops below sample 8 rows, 0 to 679, and 8 columns, 0 to 917: 64 points spread over the
    // picture.
    EXPECT_EQ(picture->GetHeight(), 768);
    // Nothing is on screen yet: the cleared frame is opaque black everywhere.
    for (int y = 0; y < 768; y += 97)
        for (int x = 0; x < 1024; x += 131)
            EXPECT_EQ(picture->GetColor(x, y), 0xFF000000u) << x << "," << y;

    // The folders in this path do not exist. A run that plays its frames but cannot save the
    // picture has to fail, so that a script calling it notices.
    CProcessResult unwritable = CProcess::Run({"--headless", "--frames", "1", "--screenshot",
                                               game.dir / "missing/dir/shot.png", "--root", game.Root()},
                                              game.environment);
    EXPECT_NE(unwritable.status, 0);
    EXPECT_NE(unwritable.err.find("could not write the screenshot"), std::string::npos) << unwritable.err;
}

TEST(Executable, ReportsWhereTheStartUpTimeGoesWhenAsked)
{
    CGameDir game;
    CProcessResult quiet =
        CProcess::Run({"--headless", "--frames", "3", "--root", game.Root()}, game.environment);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_EQ(quiet.err.find("startup:"), std::string::npos) << quiet.err;

    // A copy, so that the variable is set for the timed run alone.
    std::vector<std::string> environment = game.environment;
    environment.push_back("QM_STARTUP_TIMES=1");
    CProcessResult timed = CProcess::Run({"--headless", "--frames", "3", "--root", game.Root()}, environment);
    ASSERT_EQ(timed.status, 0) << timed.err;
    // The steps in the order the start takes them, the first frame last and once.
    size_t at = 0;
    // The extra spaces before 'window' and 'GL context' are part of the text looked for.
    for (const char* step :
         {"startup: configuration", "startup:   window", "startup:   GL context", "startup: renderer",
          "startup: Lua", "startup: application description", "startup: application scripts and on_load",
          "startup: start level", "startup: first frame presented"})
    {
        size_t found = timed.err.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << "\n" << timed.err;
        // Skips the whole match, not one character. After the last step the search below would
        // otherwise find 'first frame presented' inside the line just matched and take it for a
        // second one.
        at = found + std::strlen(step);
    }
    EXPECT_EQ(timed.err.find("first frame presented", at), std::string::npos) << timed.err;
}
