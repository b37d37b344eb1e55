// The real executable on a small game with a level: a location drawn through the camera, a GUI pack
// over it and a loader screen, checked in the last frame and in what the scripts print.
#include <gtest/gtest.h>

#include <fstream>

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

std::unique_ptr<Engine::CBitmap> ReadPng(const std::string& iPath)
{
    std::ifstream file(iPath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.empty())
        return nullptr;
    Engine::CMemoryStream stream(0, bytes.data(), static_cast<uint32_t>(bytes.size()));
    return Engine::CPictureLoader().LoadPicture(stream);
}

} // namespace

TEST(LevelGame, StartLevelIsLoadedDrawnAndRun)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG start_level='town'/></ROOT>");
    dir.Write("game/Assets/Application/Application.xml",
              "<APPLICATION on_load=\"print('application loaded')\">"
              "<LOADER_SCREENS><SCREEN name='loading' guipack='loader' progressbar='loader/bar'/>"
              "<SCREEN name='broken' guipack='nothing'/></LOADER_SCREENS></APPLICATION>");
    dir.Write("game/Assets/GUI/loader/gui.xml",
              "<PACK><GUI><DESKTOP name='loader' size='1024;768' pivot='-512;-384'>"
              "<PROGRESSBAR name='bar' position='512;384' size='600;40'/></DESKTOP></GUI></PACK>");
    dir.Write("game/Assets/GUI/hud/gui.xml",
              "<PACK><GUI><DESKTOP name='hud' size='1024;768' pivot='-512;-384' default_color='0;0;0;0'>"
              "<CONTROL name='badge' position='900;700' size='100;50' default_color='255;0;0;255'/>"
              "</DESKTOP></GUI></PACK>");
    dir.Write("game/Assets/Levels/town/level.xml",
              "<LEVEL name='town' start_location='square' loader_screen='loading'"
              " on_init=\"print('level init')\">"
              "<LOCATIONS><LOCATION name='square'/></LOCATIONS><GUIS><GUI name='hud'/></GUIS>"
              "<SCRIPTS><SCRIPT name='town.lua'/></SCRIPTS></LEVEL>");
    dir.Write("game/Assets/Levels/town/Scripts/town.lua", "print('town script')\n");
    dir.Write("game/Assets/Locations/square/location.xml",
              "<PACK><LOCATION name='square' size='1024;768' pivot='-512;-384'"
              " on_setcurrent=\"print('square is current')\"><LAYER name='ground'>"
              "<SPRITE name='crate' position='256;192' size='128;128' default_texture='red'/>"
              "<OBJECT name='clock' on_update=\"ticks = (ticks or 0) + 1 if ticks == 3 then"
              " print('third update') end\"/></LAYER></LOCATION></PACK>");
    dir.Write("game/Assets/textures.xml", "<TEXTURES><TEXTURE ID='red' path='Pictures/red.png'/></TEXTURES>");
    dir.Write("game/Assets/Pictures/.keep", "");
    Engine::CBitmap red(8, 8);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            red.SetColor(x, y, 0xFFFF0000u);
    ASSERT_TRUE(Engine::CPictureLoader().SavePng(red, dir / "game/Assets/Pictures/red.png"));

    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + dir.Path(),
                                            "XDG_DATA_HOME=" + (dir / "data"), "SDL_VIDEODRIVER=offscreen"};
    std::string shot = dir / "shot.png";
    CProcessResult result = CProcess::Run(
        {"--headless", "--frames", "6", "--screenshot", shot, "--root", dir / "game"}, environment);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    size_t loaded = result.out.find("application loaded");
    size_t script = result.out.find("town script");
    size_t init = result.out.find("level init");
    size_t current = result.out.find("square is current");
    size_t third = result.out.find("third update");
    ASSERT_NE(loaded, std::string::npos) << result.out;
    ASSERT_NE(script, std::string::npos) << result.out;
    ASSERT_NE(init, std::string::npos) << result.out;
    ASSERT_NE(current, std::string::npos) << result.out;
    ASSERT_NE(third, std::string::npos) << result.out;
    EXPECT_TRUE(loaded < script && script < init && init < current && current < third) << result.out;

    std::unique_ptr<Engine::CBitmap> picture = ReadPng(shot);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetWidth(), 1024);
    ASSERT_EQ(picture->GetHeight(), 768);
    // World y points up; the screenshot's rows count from the top.
    EXPECT_EQ(picture->GetColor(256, 768 - 192), 0xFFFF0000u);
    EXPECT_EQ(picture->GetColor(200, 768 - 140), 0xFFFF0000u);
    EXPECT_EQ(picture->GetColor(900, 768 - 700), 0xFF0000FFu);
    EXPECT_EQ(picture->GetColor(50, 50), 0xFFFFFFFFu);
    EXPECT_EQ(picture->GetColor(330, 768 - 192), 0xFFFFFFFFu);
}

TEST(LevelGame, StartFailuresAreReportedAndTheGameRunsOn)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG/></ROOT>");
    dir.Write("game/Assets/.keep", "");
    std::vector<std::string> environment = {"XDG_RUNTIME_DIR=" + dir.Path(),
                                            "XDG_DATA_HOME=" + (dir / "data"), "SDL_VIDEODRIVER=offscreen"};
    CProcessResult level =
        CProcess::Run({"--headless", "--frames", "3", "--root", dir / "game", "level=nowhere"}, environment);
    EXPECT_EQ(level.status, 0) << level.err;
    EXPECT_NE(level.err.find("Error loading level"), std::string::npos) << level.err;
    CProcessResult location = CProcess::Run(
        {"--headless", "--frames", "3", "--root", dir / "game", "location=nowhere"}, environment);
    EXPECT_EQ(location.status, 0) << location.err;
    EXPECT_NE(location.err.find("Error loading location"), std::string::npos) << location.err;
}
