// The demo game, played by the real executable.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"
#include "support/Process.h"
#include "support/TempDir.h"

using Engine::Test::CProcess;
using Engine::Test::CProcessResult;
using Engine::Test::CTempDir;

namespace
{

struct CDemo
{
    CTempDir dir;
    std::vector<std::string> environment;
    CDemo()
    {
        // A copy without the logos, so the game is on screen from the first frames.
        std::filesystem::copy(std::string(QM_SOURCE_DIR) + "/games/quillmere", dir / "game",
                              std::filesystem::copy_options::recursive);
        std::filesystem::remove_all(dir / "game/Logos");
        environment = {"XDG_RUNTIME_DIR=" + dir.Path(), "XDG_DATA_HOME=" + (dir / "data"),
                       "SDL_VIDEODRIVER=offscreen"};
    }

    std::unique_ptr<Engine::CBitmap> Screenshot(const std::string& iPath)
    {
        std::ifstream file(iPath, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Engine::CMemoryStream stream(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
        Engine::CPictureLoader loader;
        return bytes.empty() ? nullptr : loader.LoadPicture(stream);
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

} // namespace

TEST(DemoGame, FirstLocationLooksAsDescribed)
{
    CDemo demo;
    std::string shot = demo.dir / "meadow.png";
    CProcessResult result = CProcess::Run(
        {"--headless", "--frames", "20", "--screenshot", shot, "--root", demo.dir / "game"}, demo.environment);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;

    auto picture = demo.Screenshot(shot);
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
    CProcessResult result = CProcess::Run({"--headless", "--frames", "5", "--root", demo.dir / "game"}, demo.environment);
    ASSERT_EQ(result.status, 0) << result.err;
    const char* expected[] = {"Quillmere: the application is loaded", "journal: the village wakes up",
                              "journal: the meadow is laid out", "journal: the village is ready",
                              "journal: you stand in the meadow"};
    size_t at = 0;
    for (const char* line : expected)
    {
        size_t found = result.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << result.out;
        at = found;
    }
}

TEST(DemoGame, ClicksMoveHideAndRelink)
{
    CDemo demo;
    // Window pixels: the key lies at (560, 658), the sun at (860, 118), the tree's crown at (700, 438).
    std::ofstream(demo.dir / "clicks.txt") << "# pick up the key, move the sun twice, hide it in the tree\n"
                                              "5 move 541 658\n"
                                              "6 click left 541 658\n"
                                              "8 click left 860 118\n"
                                              "10 click left 660 118\n"
                                              "12 click left 700 438\n";
    std::string shot = demo.dir / "after.png";
    CProcessResult result =
        CProcess::Run({"--headless", "--frames", "20", "--input", demo.dir / "clicks.txt", "--screenshot", shot,
                       "--root", demo.dir / "game"},
                      demo.environment);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    const char* expected[] = {"journal: you pick up the key", "journal: the sun moves west",
                              "journal: the sun moves west", "journal: the sun hides in the tree: true"};
    size_t at = 0;
    for (const char* line : expected)
    {
        size_t found = result.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << result.out;
        at = found + 1;
    }
    auto picture = demo.Screenshot(shot);
    ASSERT_TRUE(picture);
    CColor key = At(*picture, 541, 658);
    EXPECT_TRUE(Near(key, 60, 150, 60, 30)) << "the key is gone, grass shows: " << key.r << "," << key.g << "," << key.b;
    CColor oldSun = At(*picture, 860, 118);
    EXPECT_TRUE(Near(oldSun, 94, 154, 230, 40)) << "sky where the sun was: " << oldSun.r << "," << oldSun.g << ","
                                                << oldSun.b;
}
