// The real executable on a small game with a level: a location drawn through the camera, a GUI pack
// over it and a loader screen, checked in the last frame and in what the scripts print.
#include <gtest/gtest.h>

#include "e2e/GameKit.h"
#include "resources/Bitmap.h"
#include "support/AnimationLibrary.h"
#include "support/Process.h"
#include "support/TempDir.h"

using Engine::Test::CProcessResult;
using Engine::Test::CTempDir;
using Engine::Test::ReadPng;
using Engine::Test::RunGame;
using Engine::Test::WriteAnimationLibrary;
using Engine::Test::WriteSolidTextures;

// Each test writes a small game tree into a temporary folder, lets RunGame play it for a fixed
// number of frames, and judges the finished run from outside. The hooks and scripts in the written
// XML and Lua print short markers, so the order of those texts in the output is the order in which
// the engine reached them. The exit status is checked before anything else, with the error output
// as its message. The pixel checks come last, on the one picture taken of the final frame.
TEST(LevelGame, StartLevelIsLoadedDrawnAndRun)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG start_level='town'/></ROOT>");
    WriteAnimationLibrary(dir, "game/Assets");
    // The screen 'broken' names a GUI pack that is never written. The run must still end with
    // status 0 and without a panic, so a loader screen the level does not ask for cannot spoil the
    // start.
    dir.Write("game/Assets/Application/Application.xml",
              "<APPLICATION on_load=\"print('application loaded')\">"
              "<LOADER_SCREENS><SCREEN name='loading' guipack='loader' progressbar='loader/bar'/>"
              "<SCREEN name='broken' guipack='nothing'/></LOADER_SCREENS></APPLICATION>");
    dir.Write("game/Assets/GUI/loader/gui.xml",
              "<PACK><GUI><DESKTOP name='loader' size='1024;768' pivot='-512;-384'>"
              "<PROGRESSBAR name='bar' position='512;384' size='600;40'/></DESKTOP></GUI></PACK>");
    // The desktop covers the whole window, so its colour has to be fully transparent for the
    // location to show through. Colours here are alpha first: 255;0;0;255 is opaque blue, read
    // back as 0xFF0000FF.
    dir.Write("game/Assets/GUI/hud/gui.xml",
              "<PACK><GUI><DESKTOP name='hud' size='1024;768' pivot='-512;-384' default_color='0;0;0;0'>"
              "<CONTROL name='badge' position='900;700' size='100;50' default_color='255;0;0;255'/>"
              "</DESKTOP></GUI></PACK>");
    dir.Write("game/Assets/Levels/town/level.xml",
              "<LEVEL name='town' start_location='square' loader_screen='loading'"
              " on_init=\"print('level init')\">"
              "<LOCATIONS><LOCATION name='square'/></LOCATIONS><GUIS><GUI name='hud'/></GUIS>"
              "<SCRIPTS><SCRIPT name='town.lua'/></SCRIPTS></LEVEL>");
    // The print stands at the top level of the script, so it marks the moment the script itself
    // runs, which has to come before the level's on_init.
    dir.Write("game/Assets/Levels/town/Scripts/town.lua", "print('town script')\n");
    // The crate spans x 192 to 320 and world y 128 to 256, which the pixel checks rely on. The
    // clock has no picture; its counter passes 3 once, so its marker appears once and proves that
    // updates keep coming.
    dir.Write("game/Assets/Locations/square/location.xml",
              "<PACK><LOCATION name='square' size='1024;768' pivot='-512;-384'"
              " on_setcurrent=\"print('square is current')\"><LAYER name='ground'>"
              "<SPRITE name='crate' position='256;192' size='128;128' default_texture='red'/>"
              "<OBJECT name='clock' on_update=\"ticks = (ticks or 0) + 1 if ticks == 3 then"
              " print('third update') end\"/></LAYER></LOCATION></PACK>");
    WriteSolidTextures(dir, "game/Assets", {{"red", 0xFFFF0000u}});

    std::string shot = dir / "shot.png";
    // Six frames leave room for the third update; with fewer than three its marker could not
    // appear.
    CProcessResult result = RunGame(dir, {"--frames", "6", "--screenshot", shot});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    size_t loaded = result.out.find("application loaded");
    size_t script = result.out.find("town script");
    size_t init = result.out.find("level init");
    size_t current = result.out.find("square is current");
    size_t third = result.out.find("third update");
    // Each marker must be found before the positions are compared. npos is the largest size_t, so
    // a missing last marker would otherwise pass as the latest one.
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
    // Close to the crate's lower left corner, 8 units in from the left edge and 12 up from the
    // bottom, so a crate drawn too small or shifted fails here though its centre is right.
    EXPECT_EQ(picture->GetColor(200, 768 - 140), 0xFFFF0000u);
    // The badge's centre at world y 700 is row 68. Blue here shows that the GUI is drawn over the
    // location.
    EXPECT_EQ(picture->GetColor(900, 768 - 700), 0xFF0000FFu);
    // Neither the crate nor the badge reaches this point, so it is white only if the desktop
    // really is transparent and the loader screen is gone.
    EXPECT_EQ(picture->GetColor(50, 50), 0xFFFFFFFFu);
    // Ten units right of the crate's edge at 320, so a crate drawn too wide fails here.
    EXPECT_EQ(picture->GetColor(330, 768 - 192), 0xFFFFFFFFu);
}

// The configuration names no start level, so what to open comes from the command line alone. A
// name that does not exist is an error message, not a failed run: the frames are still played and
// the status stays 0.
TEST(LevelGame, StartFailuresAreReportedAndTheGameRunsOn)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG/></ROOT>");
    WriteAnimationLibrary(dir, "game/Assets");
    dir.Write("game/Assets/.keep", "");
    CProcessResult level = RunGame(dir, {"--frames", "3", "level=nowhere"});
    EXPECT_EQ(level.status, 0) << level.err;
    EXPECT_NE(level.err.find("Error loading level"), std::string::npos) << level.err;
    // RunGame has waited for the first run to end, so the same folder can be used again without
    // two copies meeting.
    CProcessResult location = RunGame(dir, {"--frames", "3", "location=nowhere"});
    EXPECT_EQ(location.status, 0) << location.err;
    EXPECT_NE(location.err.find("Error loading location"), std::string::npos) << location.err;
}

TEST(LevelGame, ClicksMoveBetweenLocationsAndLoadTheNextLevel)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG start_level='first'/></ROOT>");
    WriteAnimationLibrary(dir, "game/Assets");
    dir.Write("game/Assets/Levels/first/level.xml",
              "<LEVEL name='first' start_location='east' on_load=\"print('first level loaded')\">"
              "<LOCATIONS><LOCATION name='east'/><LOCATION name='west'/></LOCATIONS></LEVEL>");
    dir.Write("game/Assets/Levels/second/level.xml",
              "<LEVEL name='second' start_location='north' on_load=\"print('second level loaded')\">"
              "<LOCATIONS><LOCATION name='north'/></LOCATIONS></LEVEL>");
    // Each location is filled by sprites of its own colours; the left half of the east leads west, the
    // right half to the next level, and the whole west back east.
    auto location = [&](const std::string& iName, const std::string& iObjects)
    {
        // The objects go into the XML as they are. Handlers stand in double quotes because their
        // Lua strings use single ones.
        dir.Write("game/Assets/Locations/" + iName + "/location.xml",
                  "<PACK><LOCATION name='" + iName +
                      "' size='1024;768' pivot='-512;-384' on_setcurrent=\"print('" + iName +
                      " is current')\"><LAYER name='ground'>" + iObjects + "</LAYER></LOCATION></PACK>");
    };
    // The gate's handler goes on after level.load has replaced the level it belongs to. Its print
    // shows that the load is complete when the call returns: the gate's own id is no longer valid
    // and the current level is already 'second'.
    location("east", "<SPRITE name='door' position='256;384' size='512;768' default_texture='red'"
                     " on_click=\"location.setCurrent(location.getIDByName('west'))\"/>"
                     "<SPRITE name='gate' position='768;384' size='512;768' default_texture='yellow'"
                     " on_click=\"level.load('second') print('gate after load: ' .. "
                     "tostring(object.isIDValid({0})) .. ' ' .. level.getCurrentName())\"/>");
    // The wall prints before it switches, so 'back from wall' comes ahead of the second 'east is
    // current'.
    location("west", "<SPRITE name='wall' position='512;384' size='1024;768' default_texture='green'"
                     " on_click=\"print('back from ' .. object.getName({0})) "
                     "location.setCurrent(location.getIDByName('east'))\"/>");
    location("north", "<SPRITE name='sea' position='512;384' size='1024;768' default_texture='blue'/>");
    WriteSolidTextures(
        dir, "game/Assets",
        {{"red", 0xFFFF0000u}, {"yellow", 0xFFFFFF00u}, {"green", 0xFF00FF00u}, {"blue", 0xFF0000FFu}});
    // East to west, back east, then through the gate.
    dir.Write("clicks.txt", "3 click left 200 300\n5 click left 800 300\n7 click left 800 300\n");

    std::string shot = dir / "shot.png";
    // The last two clicks hit the same point, 800 300, but different sprites: the wall while the
    // west is current, then the gate once the east is back. A switch that came late would send a
    // click to the wrong handler.
    CProcessResult result =
        RunGame(dir, {"--frames", "10", "--input", dir / "clicks.txt", "--screenshot", shot});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    const char* lines[] = {
        "first level loaded", "east is current",     "west is current",  "back from wall",
        "east is current",    "second level loaded", "north is current", "gate after load: false second"};
    size_t at = 0;
    for (const char* line : lines)
    {
        // The search resumes behind the previous match, so the second 'east is current' needs a
        // second print and cannot be met by the one from the start.
        size_t found = result.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << result.out;
        at = found + 1;
    }

    // Two of the points checked are where the door and the gate were clicked, so anything left of
    // the first level would show there as red or yellow.
    std::unique_ptr<Engine::CBitmap> picture = ReadPng(shot);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetWidth(), 1024);
    // The second level's location fills the window.
    for (auto [x, y] : {std::pair{200, 300}, std::pair{800, 300}, std::pair{512, 700}})
        EXPECT_EQ(picture->GetColor(x, y), 0xFF0000FFu) << x << "," << y;
}
