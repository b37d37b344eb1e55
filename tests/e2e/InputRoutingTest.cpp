// A small game driven by played-back clicks: the handlers of the clicked sprites change the scene
// through the object library, and both the printed log and the last frame show what they did.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

namespace
{

// The sprites, each 100 × 100 around its position, all on the middle row (y 384) so that the window
// row and the world row are the same whichever way the camera turns the y axis:
// - red (150): notes press, click and release, and hides itself on the click;
// - yellow (350): links itself under blue, so it moves along with blue afterwards;
// - blue (600), click_always: moves itself to (800, 384) on a click;
// - cover (600), 40 × 40 in front of blue, without handlers: a click there still reaches blue.
const char* const kLocation = R"xml(<PACK>
<LOCATION name='room' size='1024;768' pivot='-512;-384'>
 <LAYER name='layer'>
  <SPRITE name='red' position='150;384' size='100;100' default_texture='red'
          on_mouse_down="print('down red')" on_mouse_up="print('up red')"
          on_click="print('click red'); object.setVisible({0}, false)"/>
  <SPRITE name='yellow' position='350;384' size='100;100' default_texture='yellow'
          on_click="print('linked ' .. tostring(object.link({0}, object.getIDByPath('room/layer/blue'))))"/>
  <SPRITE name='blue' position='600;384' size='100;100' default_texture='blue' click_always='1'
          on_click="print('click blue'); object.setPosition({0}, 800, 384)"/>
  <SPRITE name='cover' position='600;384' size='40;40' default_texture='green'/>
 </LAYER>
</LOCATION>
</PACK>)xml";

} // namespace

TEST(InputRouting, ClicksRunHandlersThatChangeTheScene)
{
    CTempDir dir;
    dir.Write("game/config.xml", "<ROOT><CONFIG show_console='1' start_level='main'/></ROOT>");
    WriteAnimationLibrary(dir, "game/Assets");
    dir.Write(
        "game/Assets/Levels/main/level.xml",
        "<LEVEL name='main' start_location='room'><LOCATIONS><LOCATION name='room'/></LOCATIONS></LEVEL>");
    dir.Write("game/Assets/Locations/room/location.xml", kLocation);
    WriteSolidTextures(
        dir, "game/Assets",
        {{"red", 0xFFFF0000u}, {"blue", 0xFF0000FFu}, {"green", 0xFF00FF00u}, {"yellow", 0xFFFFFF00u}});
    // A press and release on red, a click on yellow, then one on the cover in front of blue, and one on
    // an empty spot; each in a frame of its own.
    dir.Write("input.txt", "10 move 150 384\n"
                           "11 click left 150 384\n"
                           "20 click left 350 384\n"
                           "30 click left 600 384\n"
                           "40 click left 950 384\n");
    std::string shot = dir / "shot.png";
    CProcessResult result =
        RunGame(dir, {"--frames", "50", "--input", dir / "input.txt", "--screenshot", shot});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
    size_t start = result.out.find("down red");
    ASSERT_NE(start, std::string::npos) << result.out;
    // The click on the empty spot prints nothing before the engine's own closing line.
    size_t end = result.out.find("Background TaskMan thread stopped", start);
    EXPECT_EQ(result.out.substr(start, end - start),
              "down red\nclick red\nup red\nlinked true\nclick blue\n");

    std::unique_ptr<Engine::CBitmap> picture = ReadPng(shot);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->GetWidth(), 1024);
    // Red is hidden: the location's white shows where it was.
    EXPECT_EQ(picture->GetColor(150, 384), 0xFFFFFFFFu);
    // Blue moved to 800; the cover stayed at 600, over what is left there.
    EXPECT_EQ(picture->GetColor(800, 384), 0xFF0000FFu);
    EXPECT_EQ(picture->GetColor(600, 384), 0xFF00FF00u);
    EXPECT_EQ(picture->GetColor(640, 384), 0xFFFFFFFFu);
    // Yellow went along with blue, from 350 to 550.
    EXPECT_EQ(picture->GetColor(530, 384), 0xFFFFFF00u);
    EXPECT_EQ(picture->GetColor(350, 384), 0xFFFFFFFFu);
}
