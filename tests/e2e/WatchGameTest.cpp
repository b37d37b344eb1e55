// The real executable with --watch: files of the assets folder rewritten while the game runs are taken
// up (a picture, the current location, a GUI pack, a script), and rewrites that no longer read are reported
// with their file and line while the game goes on with what it had.
#include <gtest/gtest.h>

#include <filesystem>

#include "e2e/GameKit.h"
#include "resources/Bitmap.h"
#include "storage/MemoryStream.h"
#include "storage/ZipWriter.h"
#include "support/AnimationLibrary.h"
#include "support/Process.h"
#include "support/TempDir.h"

using Engine::Test::CProcess;
using Engine::Test::CProcessResult;
using Engine::Test::CTempDir;
using Engine::Test::ReadPng;
using Engine::Test::RunGame;
using Engine::Test::StartGame;
using Engine::Test::WaitForOutput;
using Engine::Test::WriteAnimationLibrary;
using Engine::Test::WriteSolidPng;
using Engine::Test::WriteSolidTextures;

namespace
{

const char* const kLocation = "Assets/Locations/hall/location.xml";

// The hall with its sprites, each 256 units square; the location fills the screen in white.
std::string HallDescription(const std::string& iSprites)
{
    return "<PACK><LOCATION name='hall' size='1024;768' pivot='-512;-384'"
           " on_setcurrent=\"print('hall is current')\"><LAYER name='ground'>" +
           iSprites + "</LAYER></LOCATION><SCRIPTS><SCRIPT name='hall.lua'/></SCRIPTS></PACK>";
}

// A GUI pack over the hall with one badge of that colour (a;r;g;b) near the bottom right corner.
std::string HudDescription(const std::string& iColor)
{
    return "<PACK><GUI><DESKTOP name='hud' size='1024;768' pivot='-512;-384' default_color='0;0;0;0'>"
           "<CONTROL name='badge' position='900;700' size='100;50' default_color='" +
           iColor + "'/></DESKTOP></GUI></PACK>";
}

// The game reads a file either as it was or as it is now, never half written: the new bytes are put
// beside the game and moved over the old file in one step.
void Replace(const CTempDir& iDir, const std::string& iName, const std::string& iContent)
{
    iDir.Write("staging", iContent);
    std::filesystem::rename(iDir / "staging", iDir / ("game/" + iName));
}

} // namespace

TEST(WatchGame, RewrittenPictureLocationGUIAndScriptAreTakenUpAndBrokenOnesReported)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG start_level='town'/></ROOT>");
    WriteAnimationLibrary(dir, "game/Assets");
    dir.Write("game/Assets/Levels/town/level.xml",
              "<LEVEL name='town' start_location='hall'><LOCATIONS><LOCATION name='hall'/></LOCATIONS>"
              "<GUIS><GUI name='hud'/></GUIS></LEVEL>");
    dir.Write("game/Assets/GUI/hud/gui.xml", HudDescription("255;255;0;0"));
    dir.Write(
        std::string("game/") + kLocation,
        HallDescription("<SPRITE name='crate' position='256;384' size='256;256' default_texture='red'/>"));
    dir.Write("game/Assets/Locations/hall/Scripts/hall.lua", "print('hall script')\n");
    WriteSolidTextures(dir, "game/Assets", {{"red", 0xFFFF0000u}, {"green", 0xFF00FF00u}});

    std::string shot = dir / "shot.png";
    // Real time and frames enough for minutes: the script rewritten last ends the game.
    std::unique_ptr<CProcess> game =
        StartGame(dir, {"--watch", "--frames", "100000000", "--screenshot", shot});
    ASSERT_TRUE(game->Started());
    ASSERT_TRUE(WaitForOutput(*game, "watching Assets for changes")) << game->ReadOut() << game->ReadErr();
    EXPECT_NE(game->ReadOut().find("hall is current"), std::string::npos) << game->ReadOut();

    // The red picture becomes blue: the texture made from it is loaded again.
    WriteSolidPng(dir / "blue.png", 0xFF0000FFu);
    std::filesystem::rename(dir / "blue.png", dir / "game/Assets/Pictures/red.png");
    ASSERT_TRUE(WaitForOutput(*game, "reloaded Assets/Pictures/red.png"))
        << game->ReadOut() << game->ReadErr();
    // Bytes that are no picture: reported, and the texture keeps the blue.
    Replace(dir, "Assets/Pictures/red.png", "not a picture at all");
    ASSERT_TRUE(WaitForOutput(*game, "Assets/Pictures/red.png:1: ", true)) << game->ReadErr();

    // The hall gains a lamp; the new pack is read, its script runs again and it is current again.
    Replace(
        dir, kLocation,
        HallDescription("<SPRITE name='crate' position='256;384' size='256;256' default_texture='red'/>"
                        "<SPRITE name='lamp' position='768;384' size='256;256' default_texture='green'/>"));
    ASSERT_TRUE(WaitForOutput(*game, "reloaded Assets/Locations/hall/location.xml"))
        << game->ReadOut() << game->ReadErr();
    ASSERT_TRUE(WaitForOutput(*game, "hall is current", false, 2)) << game->ReadOut();
    ASSERT_TRUE(WaitForOutput(*game, "hall script", false, 2)) << game->ReadOut();

    // The badge turns yellow: the new GUI pack is shown where the old one was.
    Replace(dir, "Assets/GUI/hud/gui.xml", HudDescription("255;255;255;0"));
    ASSERT_TRUE(WaitForOutput(*game, "reloaded Assets/GUI/hud/gui.xml"))
        << game->ReadOut() << game->ReadErr();

    // Rewrites that no longer read: the tags do not match on line 3 of the description, and the script
    // names no local on line 2. Both are reported by file and line; the game runs on with the old ones.
    Replace(dir, kLocation, "<PACK>\n<LOCATION name='hall'>\n</LAYER>\n</PACK>\n");
    ASSERT_TRUE(WaitForOutput(*game, "Assets/Locations/hall/location.xml:3: ", true)) << game->ReadErr();
    Replace(dir, "Assets/Locations/hall/Scripts/hall.lua", "print('fine')\nlocal = 1\n");
    ASSERT_TRUE(WaitForOutput(*game, "Assets/Locations/hall/Scripts/hall.lua:", true)) << game->ReadErr();
    EXPECT_FALSE(game->HasEnded());

    // The script, mended, runs again, and ends the game the way a game ends itself.
    Replace(dir, "Assets/Locations/hall/Scripts/hall.lua", "print('hall script again')\nsystem.exit()\n");
    CProcessResult result = game->Wait();
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("reloaded Assets/Locations/hall/Scripts/hall.lua"), std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("hall script again"), std::string::npos) << result.out;
    // The broken rewrites ran nothing and loaded nothing.
    EXPECT_EQ(result.out.find("fine"), std::string::npos) << result.out;
    size_t reload = result.out.find("reloaded Assets/Locations/hall/location.xml");
    EXPECT_EQ(result.out.find("reloaded Assets/Locations/hall/location.xml", reload + 1), std::string::npos)
        << result.out;
    EXPECT_NE(result.err.find("Assets/Locations/hall/Scripts/hall.lua:2: "), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;

    std::unique_ptr<Engine::CBitmap> picture = ReadPng(shot);
    ASSERT_TRUE(picture);
    // The crate shows the new pixels, the lamp of the last description that read is there, the rest is
    // the location's white.
    EXPECT_EQ(picture->GetColor(256, 384), 0xFF0000FFu);
    EXPECT_EQ(picture->GetColor(768, 384), 0xFF00FF00u);
    EXPECT_EQ(picture->GetColor(512, 384), 0xFFFFFFFFu);
    EXPECT_EQ(picture->GetColor(256, 100), 0xFFFFFFFFu);
    EXPECT_EQ(picture->GetColor(900, 768 - 700), 0xFFFFFF00u);
}

TEST(WatchGame, AnArchiveIsNotWatchedAndSaysSoOnce)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG start_location='hall'/></ROOT>");
    Engine::CZipWriter zip;
    std::string hall = HallDescription("");
    ASSERT_TRUE(zip.AddFile("Locations/hall/location.xml", hall.data(), static_cast<uint32_t>(hall.size())));
    std::string library = Engine::Test::kEmptyAnimationLibrary;
    ASSERT_TRUE(
        zip.AddFile("Animations/Animations.xml", library.data(), static_cast<uint32_t>(library.size())));
    std::unique_ptr<Engine::CMemoryStream> archive = zip.Finish();
    ASSERT_TRUE(archive);
    dir.Write("game/Assets.zip",
              std::string(reinterpret_cast<const char*>(archive->GetData()), archive->GetSize()));

    CProcessResult result = RunGame(dir, {"--watch", "--frames", "5"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find("hall is current"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("watching"), std::string::npos) << result.out;
    const std::string notice = "--watch: the assets are an archive";
    size_t first = result.err.find(notice);
    ASSERT_NE(first, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(notice, first + 1), std::string::npos) << result.err;
}
