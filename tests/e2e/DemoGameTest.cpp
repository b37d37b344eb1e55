// The demo game, played by the real executable.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

#include "GameKit.h"
#include "game/ProfileValues.h"

using Engine::Test::CProcessResult;
using Engine::Test::CTempDir;

namespace
{

struct CDemo
{
    CTempDir dir;
    // A copy without the logos unless asked for, so the game is on screen from the first frames.
    explicit CDemo(bool iLogos = false)
    {
        std::filesystem::copy(std::string(QM_SOURCE_DIR) + "/games/quillmere", dir / "game",
                              std::filesystem::copy_options::recursive);
        if (!iLogos)
            std::filesystem::remove_all(dir / "game/Logos");
    }

    // Plays iFrames frames of 50 ms each with the recorded input (none when empty), keeping the last
    // frame as iShot in the folder when it is named.
    CProcessResult Play(int iFrames, const std::string& iInput = "", const std::string& iShot = "",
                        const std::vector<std::string>& iEnvironment = {})
    {
        std::vector<std::string> arguments = {"--frames", std::to_string(iFrames), "--frame-time", "50"};
        if (!iInput.empty())
        {
            std::ofstream(dir / "input.txt") << iInput;
            arguments.insert(arguments.end(), {"--input", dir / "input.txt"});
        }
        if (!iShot.empty())
            arguments.insert(arguments.end(), {"--screenshot", dir / iShot});
        return Engine::Test::RunGame(dir, arguments, iEnvironment);
    }

    std::unique_ptr<Engine::CBitmap> Screenshot(const std::string& iShot)
    {
        return Engine::Test::ReadPng(dir / iShot);
    }
};

struct CColor
{
    int r, g, b;
};

CColor At(const Engine::CBitmap& iPicture, int iX, int iY)
{
    uint32_t color = iPicture.GetColor(iX, iY);
    return {int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
}

bool Near(const CColor& iColor, int iR, int iG, int iB, int iTolerance = 24)
{
    return std::abs(iColor.r - iR) <= iTolerance && std::abs(iColor.g - iG) <= iTolerance &&
           std::abs(iColor.b - iB) <= iTolerance;
}

// Whether every line appears in the output, each after the one before.
::testing::AssertionResult InOrder(const std::string& iOutput, std::initializer_list<const char*> iLines)
{
    size_t at = 0;
    for (const char* line : iLines)
    {
        size_t found = iOutput.find(line, at);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing or out of order: " << line << "\n" << iOutput;
        at = found + 1;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(DemoGame, FirstLocationLooksAsDescribed)
{
    CDemo demo;
    // The sun is up after 1.5 seconds.
    CProcessResult result = demo.Play(40, "", "meadow.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;

    auto picture = demo.Screenshot("meadow.png");
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetWidth(), 1024);
    struct Point
    {
        const char* what;
        int x, y;
        int r, g, b;
    } points[] = {
        {"sky near the top", 100, 50, 94, 154, 230},
        {"the sun's middle", 860, 118, 255, 220, 60},
        {"grass", 100, 700, 60, 150, 60},
        {"the house's roof", 360, 400, 170, 40, 40},
        {"the house's wall", 300, 520, 235, 220, 180},
        {"the house's door", 360, 580, 90, 55, 25},
        {"the tree's crown", 700, 438, 30, 110, 40},
        {"the key from the atlas", 541, 658, 230, 190, 40},
    };
    for (const Point& p : points)
    {
        CColor color = At(*picture, p.x, p.y);
        EXPECT_TRUE(Near(color, p.r, p.g, p.b, 30))
            << p.what << " at " << p.x << "," << p.y << " is " << color.r << "," << color.g << "," << color.b;
    }
}

TEST(DemoGame, ScriptsKeepTheJournal)
{
    CDemo demo;
    CProcessResult result = demo.Play(5);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(InOrder(result.out, {"Quillmere: the application is loaded", "journal: the village wakes up",
                                     "journal: the meadow is laid out", "journal: the village is ready",
                                     "journal: you stand in the meadow"}));
}

TEST(DemoGame, ClicksMoveHideAndRelink)
{
    CDemo demo;
    // Window pixels: the key lies at (560, 658), the sun at (860, 118), the tree's crown at (700, 438).
    // The key floats away for 0.8 seconds before it is gone; the sun is up after 1.5.
    const std::string input = "# pick up the key, move the sun twice, hide it in the tree\n"
                              "5 move 541 658\n"
                              "6 click left 541 658\n"
                              "40 click left 860 118\n"
                              "42 click left 660 118\n"
                              "44 click left 700 438\n";
    CProcessResult result = demo.Play(50, input, "after.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_TRUE(
        InOrder(result.out, {"journal: you pick up the key", "journal: the sun moves west",
                             "journal: the sun moves west", "journal: the sun hides in the tree: true"}));
    auto picture = demo.Screenshot("after.png");
    ASSERT_TRUE(picture);
    CColor key = At(*picture, 541, 658);
    EXPECT_TRUE(Near(key, 60, 150, 60, 30))
        << "the key is gone, grass shows: " << key.r << "," << key.g << "," << key.b;
    CColor oldSun = At(*picture, 860, 118);
    EXPECT_TRUE(Near(oldSun, 94, 154, 230, 40))
        << "sky where the sun was: " << oldSun.r << "," << oldSun.g << "," << oldSun.b;
}

// A click on the path sends the traveller there along the way; a second click before he arrives turns him
// towards the new place, and only that walk ends.
TEST(DemoGame, TheTravellerWalksWhereThePathIsClicked)
{
    CDemo demo;
    // Window pixels: (300, 700) is the path at (300, 68) in the meadow; the traveller stands at (480, 60).
    const std::string input = "5 move 300 700\n"
                              "6 click left 300 700\n"
                              "8 move 200 720\n"
                              "9 click left 200 720\n";
    CProcessResult result = demo.Play(50, input, "walked.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_TRUE(InOrder(result.out, {"journal: you walk to 300, 68", "journal: you walk to 200, 48",
                                     "journal: you arrive at 200, 48"}))
        << result.out;
    EXPECT_EQ(result.out.find("you arrive at 300, 68"), std::string::npos) << result.out;
    // The traveller's picture stands where he arrived, and no longer where he started.
    auto picture = demo.Screenshot("walked.png");
    ASSERT_TRUE(picture);
    auto grass = [](const CColor& iColor) { return Near(iColor, 60, 150, 60, 40); };
    int figure = 0;
    for (int y = 700; y < 740; ++y)
        for (int x = 190; x < 210; ++x)
            figure += !grass(At(*picture, x, y));
    EXPECT_GT(figure, 40) << "the traveller at (200, 720)";
    int start = 0;
    for (int y = 690; y < 730; ++y)
        for (int x = 470; x < 490; ++x)
            start += !grass(At(*picture, x, y));
    EXPECT_EQ(start, 0) << "nothing left at the start";
}

// Shift+M marks the moment, Shift+H goes back to it: the key picked up in between lies in the grass
// again. The journal, kept in the traveller's profile, is there on the next start.
TEST(DemoGame, AMarkedMomentComesBackAndTheJournalOutlivesTheGame)
{
    CDemo demo;
    const std::string input = "5 keydown Left Shift\n"
                              "5 keydown M\n"
                              "6 keyup M\n"
                              "6 keyup Left Shift\n"
                              "8 move 541 658\n"
                              "9 click left 541 658\n"
                              "40 keydown Left Shift\n"
                              "40 keydown H\n"
                              "41 keyup H\n"
                              "41 keyup Left Shift\n";
    CProcessResult result = demo.Play(60, input, "back.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_TRUE(InOrder(result.out, {"journal: you mark this moment", "journal: you pick up the key",
                                     "journal: you are back where you were"}));
    auto picture = demo.Screenshot("back.png");
    ASSERT_TRUE(picture);
    CColor key = At(*picture, 541, 658);
    EXPECT_FALSE(Near(key, 60, 150, 60, 30)) << "the key is back: " << key.r << "," << key.g << "," << key.b;

    CProcessResult again = demo.Play(3);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(
        InOrder(again.out, {"journal, from before:", "  you mark this moment",
                            "  you are back where you were", "Quillmere: the application is loaded"}));
}

namespace
{

// Pixels of a window rectangle (columns x0..x1, rows y0..y1) that pass the test.
template <class Test>
int Count(const Engine::CBitmap& iPicture, int iX0, int iY0, int iX1, int iY1, Test iTest)
{
    int count = 0;
    for (int y = iY0; y <= iY1; ++y)
        for (int x = iX0; x <= iX1; ++x)
            count += iTest(At(iPicture, x, y)) ? 1 : 0;
    return count;
}

} // namespace

TEST(DemoGame, TheMenuGreetsTheTravellerByNameAndHintsFollowTheMouse)
{
    CDemo demo;
    // Window pixels: the name input is around (766, 663), the music box around (947, 663), the sun at
    // (860, 118). Enter reaches the desktop's text, which greets.
    const std::string input = "3 move 766 663\n"
                              "4 click left 766 663\n"
                              "5 text Adaa\n"
                              "6 keydown Backspace\n"
                              "6 keyup Backspace\n"
                              "7 keydown Return\n"
                              "7 keyup Return\n"
                              "9 click left 947 663\n"
                              "36 move 860 118\n";
    CProcessResult result = demo.Play(41, input, "menu.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_TRUE(InOrder(result.out,
                        {"journal: the menu is ready", "journal: welcome, Ada", "journal: the music stops"}));

    auto picture = demo.Screenshot("menu.png");
    ASSERT_TRUE(picture);
    // The greeting in the welcome style's yellow, where the question was.
    EXPECT_GT(
        Count(*picture, 650, 610, 1004, 636, [](const CColor& c) { return Near(c, 255, 230, 120, 40); }), 40);
    // The typed name in dark ink inside the white input, at its left.
    EXPECT_GT(
        Count(*picture, 660, 652, 720, 674, [](const CColor& c) { return c.r < 90 && c.g < 90 && c.b < 90; }),
        30);
    EXPECT_EQ(
        Count(*picture, 760, 652, 870, 674, [](const CColor& c) { return c.r < 90 && c.g < 90 && c.b < 90; }),
        0);
    // The title's cream letters at the top.
    EXPECT_GT(Count(*picture, 300, 35, 420, 62, [](const CColor& c) { return Near(c, 250, 240, 200, 30); }),
              30);
    // The sun's hint: a dark box growing up and right from the mouse, with light letters on it.
    auto dark = [](const CColor& c) { return c.r < 100 && c.g < 100 && c.b < 100; };
    EXPECT_GT(Count(*picture, 862, 104, 1000, 116, dark), 600);
    EXPECT_EQ(Count(*picture, 800, 104, 855, 116, dark), 0);
    EXPECT_GT(Count(*picture, 862, 100, 1000, 117,
                    [](const CColor& c) { return c.r > 200 && c.g > 200 && c.b > 200; }),
              40);
}

TEST(DemoGame, QuitEndsTheGame)
{
    CDemo demo;
    // Quit is around (917, 723). Without it the run would last far beyond the test's time limit.
    const std::string input = "3 move 917 723\n4 click left 917 723\n";
    CProcessResult result = demo.Play(1000000, input);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("journal: farewell"), std::string::npos) << result.out;
}

TEST(DemoGame, TheHousesDoorLeadsInAndOutAndEscapeWaitsForTheSunset)
{
    CDemo demo;
    // Window pixels: the house's door around (360, 580), the hall's door around (160, 500). Escape comes
    // while the sun is still setting: the game ends once it has set.
    const std::string input = "3 move 360 580\n"
                              "4 click left 360 580\n"
                              "6 click left 160 500\n"
                              "8 keydown Escape\n"
                              "8 keyup Escape\n";
    CProcessResult result = demo.Play(1000000, input, "dusk.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_TRUE(InOrder(result.out,
                        {"journal: you stand in the meadow", "journal: you enter the hall",
                         "journal: the sun begins to set", "journal: you stand in the meadow",
                         "journal: you wait for the evening", "journal: the sun sets", "journal: farewell"}));

    auto picture = demo.Screenshot("dusk.png");
    ASSERT_TRUE(picture);
    // Back in the meadow at dusk: the sky darkened, no sun, the house's door as it was.
    CColor sky = At(*picture, 100, 50);
    EXPECT_TRUE(Near(sky, 94, 84, 90, 30)) << "dusk: " << sky.r << "," << sky.g << "," << sky.b;
    CColor sun = At(*picture, 860, 118);
    EXPECT_TRUE(Near(sun, 94, 84, 90, 30)) << "no sun: " << sun.r << "," << sun.g << "," << sun.b;
    CColor door = At(*picture, 360, 580);
    EXPECT_TRUE(Near(door, 90, 55, 25, 30)) << "the door: " << door.r << "," << door.g << "," << door.b;
}

TEST(DemoGame, TheSunRisesTheWandererWalksAndTheKeyFloatsAway)
{
    CDemo demo;
    auto coat = [](const CColor& c) { return Near(c, 40, 60, 140, 30); };

    // Half a second in: the sun is still on its way up, the wanderer near where he set out, and the key,
    // clicked at the third frame, has risen and half faded.
    CProcessResult early = demo.Play(11, "2 move 541 658\n3 click left 541 658\n", "early.png");
    ASSERT_EQ(early.status, 0) << early.err;
    EXPECT_EQ(early.err.find("Panic"), std::string::npos) << early.err;
    auto picture = demo.Screenshot("early.png");
    ASSERT_TRUE(picture);
    CColor sun = At(*picture, 860, 268);
    EXPECT_TRUE(Near(sun, 255, 220, 60, 40)) << "the rising sun: " << sun.r << "," << sun.g << "," << sun.b;
    CColor sky = At(*picture, 860, 118);
    EXPECT_TRUE(Near(sky, 94, 154, 230, 40)) << "not up yet: " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(Count(*picture, 55, 580, 95, 615, coat), 40);
    CColor key = At(*picture, 541, 632);
    EXPECT_TRUE(Near(key, 145, 170, 50, 45)) << "the fading key: " << key.r << "," << key.g << "," << key.b;
    EXPECT_EQ(early.out.find("journal: you pick up the key"), std::string::npos) << "still floating";

    // Six and a half seconds in: the wanderer is on his way back, mirrored; the key is gone. The mouse
    // moves on, so the drawn pointer does not hide the spot.
    CProcessResult later =
        demo.Play(130, "2 move 541 658\n3 click left 541 658\n5 move 1000 740\n", "later.png");
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_TRUE(InOrder(later.out, {"journal: you pick up the key", "journal: the sun is up"}));
    picture = demo.Screenshot("later.png");
    ASSERT_TRUE(picture);
    EXPECT_GT(Count(*picture, 190, 580, 225, 615, coat), 40);
    EXPECT_EQ(Count(*picture, 40, 580, 110, 615, coat), 0);
    CColor grass = At(*picture, 541, 658);
    EXPECT_TRUE(Near(grass, 60, 150, 60, 30))
        << "the key is gone: " << grass.r << "," << grass.g << "," << grass.b;
}

namespace
{
// The first channel of a 16-bit PCM WAV file, as the audio library's wave writer leaves it.
std::vector<int16_t> ReadMix(const std::string& iPath)
{
    std::ifstream file(iPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    size_t data = bytes.find("data");
    size_t format = bytes.find("fmt ");
    if (data == std::string::npos || format == std::string::npos || format + 24 > bytes.size())
        return samples;
    const size_t channels = std::max<size_t>(1, uint8_t(bytes[format + 10]));
    for (size_t at = data + 8; at + 2 * channels <= bytes.size(); at += 2 * channels)
        samples.push_back(int16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8));
    return samples;
}
} // namespace

TEST(DemoGame, TheVillagesTuneIsInTheMix)
{
    CDemo demo;
    const std::string mix = demo.dir / "mix.wav";
    std::ofstream(demo.dir / "alsoft.conf") << "[general]\ndrivers=wave\nchannels=mono\nsample-type=int16\n"
                                               "frequency=22050\n[wave]\nfile="
                                            << mix << "\n";
    // Thirty seconds of game: the tune fades in over the first two and loops. The wave writer mixes in
    // real time while frames of fixed game time go by as fast as the machine draws them, so the run is
    // made long enough to fill half a second of mix even on a fast, idle machine.
    CProcessResult result =
        demo.Play(600, "", "", {"ALSOFT_CONF=" + (demo.dir / "alsoft.conf"), "ALSOFT_DRIVERS=wave"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("journal: the music begins"), std::string::npos) << result.out;
    std::vector<int16_t> samples = ReadMix(mix);
    ASSERT_GT(samples.size(), 22050u / 2) << "the wave writer wrote the mix";
    int peak = 0;
    for (size_t i = samples.size() / 2; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    EXPECT_GT(peak, 2000) << "the tune sounds in the second half of the run";
}

namespace
{

// The demo's drawn pointers are 32 × 32 pictures placed with their hotspot on the mouse (the arrow's tip
// at 1, 1, the hand's fingertip at 12, 2); these count the pixels of each one's fill colour around it.
int ArrowFill(const Engine::CBitmap& iPicture, int iX, int iY)
{
    return Count(iPicture, iX - 1, iY - 1, iX + 30, iY + 30,
                 [](const CColor& c) { return Near(c, 250, 242, 214, 10); });
}

int HandFill(const Engine::CBitmap& iPicture, int iX, int iY)
{
    return Count(iPicture, iX - 12, iY - 2, iX + 19, iY + 29,
                 [](const CColor& c) { return Near(c, 255, 222, 186, 10); });
}

// The settings file of the traveller's profile, wherever the data folder keeps it.
std::string ReadSettings(const CTempDir& iDir)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(iDir / "data"))
        if (entry.path().filename() == "settings.xml")
        {
            std::ifstream file(entry.path());
            return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        }
    return std::string();
}

} // namespace

TEST(DemoGame, ThePointerIsDrawnAndTurnsIntoTheHandOverWhatCanBeClicked)
{
    // The arrow fills 69 pixels of its picture and the hand 116; a few may lie under a hint.
    struct CCase
    {
        const char* what;
        const char* input;
        int x, y;
        bool hand;
    } cases[] = {
        {"in the sky", "3 move 200 300\n", 200, 300, false},
        {"on the house's door", "3 move 360 570\n", 360, 570, true},
        {"on the tree", "3 move 700 470\n", 700, 470, true},
        {"on the menu's Start", "3 move 737 723\n", 737, 723, true},
        {"in the name input, which is no button", "3 move 700 663\n", 700, 663, false},
        {"back in the sky from the door", "3 move 360 570\n6 move 200 300\n", 200, 300, false},
        {"on the scribe", "3 move 900 536\n", 900, 536, true},
        {"on her dialogue box", "3 move 900 536\n4 click left 900 536\n6 move 480 148\n", 480, 148, true},
    };
    CDemo demo;
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProcessResult result = demo.Play(10, c.input, "pointer.png");
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
        auto picture = demo.Screenshot("pointer.png");
        ASSERT_TRUE(picture);
        EXPECT_GT(c.hand ? HandFill(*picture, c.x, c.y) : ArrowFill(*picture, c.x, c.y), c.hand ? 100 : 60);
        EXPECT_EQ(c.hand ? ArrowFill(*picture, c.x, c.y) : HandFill(*picture, c.x, c.y), 0);
    }
}

TEST(DemoGame, TheSystemPointerSwitchIsKeptInTheSettings)
{
    CDemo demo;
    // The switch is at the top right, around (902, 30); the mouse then goes on to the sky.
    const std::string toggle = "3 move 902 30\n4 click left 902 30\n6 move 200 300\n";
    CProcessResult on = demo.Play(10, toggle, "system.png");
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_EQ(on.err.find("Panic"), std::string::npos) << on.err;
    EXPECT_NE(on.out.find("journal: the system pointer is used"), std::string::npos) << on.out;
    auto picture = demo.Screenshot("system.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(ArrowFill(*picture, 200, 300), 0) << "nothing is drawn at the mouse";
    EXPECT_NE(ReadSettings(demo.dir).find("use_system_cursor=\"1\""), std::string::npos)
        << ReadSettings(demo.dir);

    // The next start keeps the system pointer, and the switch shows it on.
    CProcessResult again = demo.Play(10, "3 move 200 300\n", "again.png");
    ASSERT_EQ(again.status, 0) << again.err;
    picture = demo.Screenshot("again.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(ArrowFill(*picture, 200, 300), 0);
    CColor box = At(*picture, 803, 20);
    EXPECT_TRUE(Near(box, 60, 120, 160, 20)) << "the switch is on: " << box.r << "," << box.g << "," << box.b;

    // Switched off, the drawn arrow is back, and so it stays.
    CProcessResult off = demo.Play(10, toggle, "drawn.png");
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_NE(off.out.find("journal: the drawn pointer is used"), std::string::npos) << off.out;
    picture = demo.Screenshot("drawn.png");
    ASSERT_TRUE(picture);
    EXPECT_GT(ArrowFill(*picture, 200, 300), 60);
    EXPECT_EQ(ReadSettings(demo.dir).find("use_system_cursor=\"1\""), std::string::npos)
        << ReadSettings(demo.dir);
}

TEST(DemoGame, TheMeadowAndTheHallCrossFade)
{
    CDemo demo;
    // The door is clicked in frame 4; the cross-fade lasts 0.6 s, 12 frames: frame 10 is half way.
    const std::string input = "3 move 360 580\n4 click left 360 580\n";
    const struct
    {
        int frames;
        const char* shot;
    } runs[] = {{3, "before.png"}, {10, "half.png"}, {30, "after.png"}};
    for (const auto& run : runs)
    {
        CProcessResult result = demo.Play(run.frames, input, run.shot);
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    }
    auto before = demo.Screenshot("before.png");
    auto half = demo.Screenshot("half.png");
    auto after = demo.Screenshot("after.png");
    ASSERT_TRUE(before && half && after);
    // Sky against the hall's wall, grass against its floor, the tree against the wall.
    for (auto [x, y] : {std::pair{100, 50}, {100, 700}, {700, 438}, {900, 300}})
    {
        CColor a = At(*before, x, y), b = At(*after, x, y), mix = At(*half, x, y);
        EXPECT_TRUE(Near(mix, (a.r + b.r) / 2, (a.g + b.g) / 2, (a.b + b.b) / 2, 10))
            << x << "," << y << ": " << mix.r << "," << mix.g << "," << mix.b << " between " << a.r << ","
            << a.g << "," << a.b << " and " << b.r << "," << b.g << "," << b.b;
    }
    // The two places really differ there, so the mix shows both.
    CColor sky = At(*before, 100, 50), wall = At(*after, 100, 50);
    EXPECT_FALSE(Near(sky, wall.r, wall.g, wall.b, 40));
}

TEST(DemoGame, TheTrapdoorFadesIntoTheLampLitCellarAndTheLadderLeadsBack)
{
    CDemo demo;
    // Into the hall, then the trapdoor (design 420;70); the lamp is held at (300, 400) in the cellar.
    const std::string down = "3 move 360 580\n4 click left 360 580\n"
                             "20 move 420 698\n21 click left 420 698\n"
                             "60 move 300 400\n";
    CProcessResult cellar = demo.Play(90, down, "cellar.png");
    ASSERT_EQ(cellar.status, 0) << cellar.err;
    EXPECT_EQ(cellar.err.find("Panic"), std::string::npos) << cellar.err;
    EXPECT_TRUE(
        InOrder(cellar.out, {"journal: you enter the hall", "journal: you climb down into the dark cellar",
                             "journal: you stand in the cellar"}));
    auto picture = demo.Screenshot("cellar.png");
    ASSERT_TRUE(picture);
    // Dark far from the lamp, the wall's own colour close to it (beside the pointer and the lantern).
    for (auto [x, y] : {std::pair{950, 100}, {560, 650}, {40, 40}})
    {
        CColor dark = At(*picture, x, y);
        EXPECT_LT(dark.r + dark.g + dark.b, 40)
            << x << "," << y << ": " << dark.r << "," << dark.g << "," << dark.b;
    }
    CColor lit = At(*picture, 360, 440);
    EXPECT_GT(lit.r + lit.g + lit.b, 150) << lit.r << "," << lit.g << "," << lit.b;

    // Up the ladder (design 150;380): black, then the hall again, lit as before.
    const std::string up = down + "91 move 150 388\n92 click left 150 388\n";
    CProcessResult back = demo.Play(170, up, "back.png");
    ASSERT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err.find("Panic"), std::string::npos) << back.err;
    EXPECT_TRUE(InOrder(back.out, {"journal: you climb down into the dark cellar",
                                   "journal: the village is ready", "journal: you enter the hall"}));
    auto hall = demo.Screenshot("back.png");
    ASSERT_TRUE(hall);
    CColor wall = At(*hall, 950, 100);
    EXPECT_GT(wall.r + wall.g + wall.b, 150) << wall.r << "," << wall.g << "," << wall.b;
}

TEST(DemoGame, TheChimneySmokesAndTheFoundKeySparkles)
{
    CDemo demo;
    // The key is clicked in frame 4; it floats away for 0.8 s, then the sparkles burst where it lay.
    CProcessResult result = demo.Play(25, "3 move 560 658\n4 click left 560 658\n", "sparkles.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_NE(result.out.find("journal: you pick up the key"), std::string::npos) << result.out;
    auto picture = demo.Screenshot("sparkles.png");
    ASSERT_TRUE(picture);
    auto count = [&](int iX0, int iY0, int iX1, int iY1, auto iTest)
    {
        int n = 0;
        for (int y = iY0; y < iY1; ++y)
            for (int x = iX0; x < iX1; ++x)
                n += iTest(At(*picture, x, y)) ? 1 : 0;
        return n;
    };
    // Grey smoke in the blue sky above the chimney.
    EXPECT_GT(count(380, 220, 470, 340,
                    [](const CColor& c) { return std::abs(c.r - c.b) < 40 && std::abs(c.r - c.g) < 30; }),
              30);
    // Bright golden sparkles on the grass around where the key lay (the key itself is gone).
    EXPECT_GT(count(480, 540, 640, 700, [](const CColor& c) { return c.r > 220 && c.g > 220 && c.b < 235; }),
              20);
}

TEST(DemoGame, TheKeyGoesIntoTheBagAndTheSettingsChangeTheVolumeAndThePace)
{
    CDemo demo;
    // The key, then its copy in the bag; the Settings button, the list's third pace, the music bar's
    // left step button.
    CProcessResult result = demo.Play(40,
                                      "3 move 560 658\n4 click left 560 658\n"
                                      "20 move 47 249\n21 click left 47 249\n"
                                      "24 move 712 30\n25 click left 712 30\n"
                                      "28 move 874 266\n29 click left 874 266\n"
                                      "31 move 778 113\n32 click left 778 113\n",
                                      "bag.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_TRUE(InOrder(result.out, {"journal: the key goes into your bag", "journal: you pick up the key",
                                     "journal: you look at the key in your bag", "journal: the settings open",
                                     "journal: you will hurry", "journal: music at 90%"}));
    auto picture = demo.Screenshot("bag.png");
    ASSERT_TRUE(picture);
    // The golden key in the bag at the left.
    int gold = 0;
    for (int y = 225; y < 300; ++y)
        for (int x = 12; x < 92; ++x)
        {
            const CColor c = At(*picture, x, y);
            gold += c.r > 200 && c.g > 150 && c.b < 100 ? 1 : 0;
        }
    EXPECT_GT(gold, 100);
    // The chosen pace stands out in the list; the one chosen before no longer does.
    EXPECT_TRUE(Near(At(*picture, 960, 266), 60, 120, 160));
    const CColor walk = At(*picture, 960, 238);
    EXPECT_TRUE(walk.r > 200 && walk.g > 200 && walk.b > 200) << walk.r << "," << walk.g << "," << walk.b;
}

namespace
{

// The recorded play-through of the whole game, from the logo to the ending, that the README shows.
std::string PlayThrough()
{
    std::ifstream file(std::string(QM_SOURCE_DIR) + "/games/quillmere/playthrough.input");
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// What the traveller's profile keeps under the key, read from its data file; none when it is not kept.
std::optional<std::string> ProfileValue(const CTempDir& iDir, const std::string& iKey)
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(iDir / "data"))
        if (entry.path().filename() == "data.bin")
        {
            std::ifstream file(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            Engine::CMemoryStream stream(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
            Engine::CProfileValues values;
            const std::string* value = values.Read(stream) ? values.Find(iKey) : nullptr;
            return value ? std::optional<std::string>(*value) : std::nullopt;
        }
    return std::nullopt;
}

// The bag at the left of the screen.
int InTheBag(const Engine::CBitmap& iPicture, bool (*iTest)(const CColor&))
{
    return Count(iPicture, 12, 200, 92, 470, iTest);
}

bool Gold(const CColor& iColor)
{
    return iColor.r > 200 && iColor.g > 150 && iColor.b < 100;
}

bool Feather(const CColor& iColor)
{
    return Near(iColor, 250, 246, 230, 20);
}

} // namespace

// The whole story from the first frame, logo included: the scribe asks for her quill, the key from the
// grass opens the chest in the dark cellar, the quill goes into the bag and back to her, and the ending
// fades in, is kept in the profile and leaves on a click.
TEST(DemoGame, ThePlayThroughBringsTheQuillHomeAndEndsTheGame)
{
    CDemo demo(true);
    const std::string input = PlayThrough();
    ASSERT_NE(input.find("click"), std::string::npos) << "the recorded play-through is there";

    // Back in the meadow before the scribe is spoken to again: the quill is in the bag, the key is not.
    CProcessResult before = demo.Play(211, input, "returned.png");
    ASSERT_EQ(before.status, 0) << before.err;
    EXPECT_EQ(before.err.find("Panic"), std::string::npos) << before.err;
    EXPECT_TRUE(
        InOrder(before.out, {"journal: the quill goes into your bag", "journal: you stand in the meadow"}));
    EXPECT_EQ(before.out.find("Quillmere: the end"), std::string::npos) << before.out;
    auto returned = demo.Screenshot("returned.png");
    ASSERT_TRUE(returned);
    EXPECT_GT(InTheBag(*returned, Feather), 40) << "the quill in the bag";
    EXPECT_EQ(InTheBag(*returned, Gold), 0) << "the key stayed in the chest's lock";
    EXPECT_FALSE(ProfileValue(demo.dir, "finished")) << "not finished yet";

    // To the end. The last click leaves the game long before the frames run out.
    CProcessResult result = demo.Play(2000, input, "ending.png");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    EXPECT_TRUE(
        InOrder(result.out, {"journal: Wenna: Oh, a traveller! Forgive me, I am all in a flutter.",
                             "journal: Wenna: My quill is lost, the one I write the village's tales with.",
                             "journal: Wenna: I locked it in the old chest in your cellar",
                             "journal: the scribe asks you to find her quill",
                             "journal: the key goes into your bag",
                             "journal: you pick up the key",
                             "journal: you enter the hall",
                             "journal: you climb down into the dark cellar",
                             "journal: the lamp shows an old chest",
                             "journal: the key turns and the chest opens",
                             "journal: you find the lost quill",
                             "journal: the quill goes into your bag",
                             "journal: the village is ready",
                             "journal: you enter the hall",
                             "journal: you stand in the meadow",
                             "journal: Wenna: My quill! You found it!",
                             "journal: Wenna: Now the tales of Quillmere can be written again",
                             "journal: you give the quill back to the scribe",
                             "journal: the quill is home",
                             "Quillmere: the end",
                             "journal: farewell"}));
    EXPECT_EQ(result.out.find("journal: the chest is locked"), std::string::npos) << result.out;

    // The ending, faded in from black: the night, the quill in the middle, the title and the last words.
    auto ending = demo.Screenshot("ending.png");
    ASSERT_TRUE(ending);
    for (auto [x, y] : {std::pair{20, 20}, {1000, 20}, {20, 740}, {1000, 740}})
    {
        CColor night = At(*ending, x, y);
        EXPECT_TRUE(Near(night, 24, 28, 56, 12))
            << x << "," << y << ": " << night.r << "," << night.g << "," << night.b;
    }
    EXPECT_GT(Count(*ending, 392, 248, 632, 488, Feather), 800) << "the quill";
    EXPECT_GT(Count(*ending, 212, 78, 812, 138, [](const CColor& c) { return Near(c, 250, 240, 200, 30); }),
              60)
        << "the title";
    EXPECT_GT(Count(*ending, 162, 550, 862, 586,
                    [](const CColor& c) { return c.r > 200 && c.g > 200 && c.b > 200; }),
              60)
        << "the last words";
    EXPECT_EQ(ProfileValue(demo.dir, "finished"), "yes");

    // The next start knows, once the logo has shown.
    CProcessResult again = demo.Play(40);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_TRUE(InOrder(
        again.out, {"Quillmere: the quill was brought home before", "Quillmere: the application is loaded"}));
}

// Before the key is found the scribe only reminds the traveller, in the dialogue box, and the chest stays
// shut.
TEST(DemoGame, TheScribeWaitsAndTheChestStaysShutWithoutTheKey)
{
    CDemo demo;
    // The scribe around (900, 536), her dialogue box around (480, 148).
    const std::string talk =
        "3 move 900 536\n4 click left 900 536\n"
        "6 move 480 148\n7 click left 480 148\n9 click left 480 148\n11 click left 480 148\n"
        "13 move 900 536\n14 click left 900 536\n16 move 1000 740\n";
    CProcessResult asked = demo.Play(20, talk, "wait.png");
    ASSERT_EQ(asked.status, 0) << asked.err;
    EXPECT_EQ(asked.err.find("Panic"), std::string::npos) << asked.err;
    EXPECT_TRUE(InOrder(asked.out, {"journal: the scribe asks you to find her quill",
                                    "journal: Wenna: The key lies in the grass, and the chest stands in your "
                                    "cellar. Mind the dark down there!"}));
    auto picture = demo.Screenshot("wait.png");
    ASSERT_TRUE(picture);
    // The box over the sky with the speaker's name in yellow and her words in white.
    auto dark = [](const CColor& c) { return c.r < 60 && c.g < 60 && c.b < 80; };
    EXPECT_GT(Count(*picture, 210, 100, 750, 200, dark), 20000);
    EXPECT_GT(Count(*picture, 210, 100, 500, 128, [](const CColor& c) { return Near(c, 255, 230, 120, 40); }),
              20)
        << "the speaker";
    EXPECT_GT(Count(*picture, 210, 135, 750, 200,
                    [](const CColor& c) { return c.r > 220 && c.g > 220 && c.b > 220; }),
              100)
        << "her words";

    // Down in the cellar the chest is found, but it does not open, and the dialogue box is not there.
    const std::string cellar = talk + "20 move 360 580\n21 click left 360 580\n"
                                      "36 move 420 698\n37 click left 420 698\n"
                                      "70 move 480 618\n71 click left 480 618\n";
    CProcessResult shut = demo.Play(110, cellar);
    ASSERT_EQ(shut.status, 0) << shut.err;
    EXPECT_EQ(shut.err.find("Panic"), std::string::npos) << shut.err;
    EXPECT_TRUE(InOrder(shut.out, {"journal: you climb down into the dark cellar",
                                   "journal: the lamp shows an old chest", "journal: the chest is locked"}));
    EXPECT_EQ(shut.out.find("the chest opens"), std::string::npos) << shut.out;
    EXPECT_EQ(shut.out.find("you find the lost quill"), std::string::npos) << shut.out;
}
