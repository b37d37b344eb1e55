// The drawn pointer of a small game, seen in the real executable's last frame: it follows the played-back
// mouse, lies over the GUI, and turns into the hand over an object that asks for it.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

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

constexpr uint32_t kGround = 0xFF808080u;
constexpr uint32_t kButton = 0xFF00FF00u;
constexpr uint32_t kPanel = 0xFFFFFF00u;
constexpr uint32_t kArrow = 0xFFFF0000u;
constexpr uint32_t kHand = 0xFF0000FFu;

// Both pointers are 16 × 16 squares of one colour whose top-left pixel is the hotspot: the pivot puts the
// box's top-left corner (world y points up) on the object's position, which is the mouse's.
constexpr int kSide = 16;

// Window pixels (rows from the top): the GUI's panel covers 100..299 × 284..483, the clickable button
// 600..799 × 284..483; the rest is ground.
const char* const kLocation = R"xml(<PACK>
<LOCATION name='room' size='1024;768' pivot='-512;-384'>
 <LAYER name='layer'>
  <SPRITE name='ground' position='512;384' size='1024;768' default_texture='ground'/>
  <SPRITE name='button' position='700;384' size='200;200' default_texture='button' cursor='hand'
          on_click="print('button clicked')"/>
 </LAYER>
</LOCATION>
</PACK>)xml";

const char* const kGUI = R"xml(<PACK><GUI>
<DESKTOP name='hud' size='1024;768' pivot='-512;-384' default_color='0;0;0;0'>
 <IMAGE name='panel' position='200;384' size='200;200' default_texture='panel'/>
</DESKTOP>
</GUI></PACK>)xml";

const char* const kCursors = R"xml(<CURSORS default_cursor='arrow' default_system_cursor=''>
 <LAYER>
  <SPRITE name='arrow' size='16;16' pivot='-8;8' default_texture='arrow'/>
  <SPRITE name='hand' size='16;16' pivot='-8;8' default_texture='hand'/>
 </LAYER>
</CURSORS>)xml";

struct CGame
{
    CTempDir dir;
    CGame()
    {
        dir.Write("game/config.xml", "<ROOT><CONFIG show_console='1' start_level='main'/></ROOT>");
        WriteAnimationLibrary(dir, "game/Assets");
        dir.Write("game/Assets/Levels/main/level.xml",
                  "<LEVEL name='main' start_location='room'><LOCATIONS><LOCATION name='room'/></LOCATIONS>"
                  "<GUIS><GUI name='hud'/></GUIS></LEVEL>");
        dir.Write("game/Assets/Locations/room/location.xml", kLocation);
        dir.Write("game/Assets/GUI/hud/gui.xml", kGUI);
        dir.Write("game/Assets/Cursors/Cursors.xml", kCursors);
        WriteSolidTextures(dir, "game/Assets",
                           {{"ground", kGround},
                            {"button", kButton},
                            {"panel", kPanel},
                            {"arrow", kArrow},
                            {"hand", kHand}});
    }

    // The last of 12 frames after the input, or none when the run failed. The first two frames are the
    // logo task's, which keeps its mouse moves to itself: the inputs start at the third.
    std::unique_ptr<Engine::CBitmap> Play(const std::string& iInput)
    {
        dir.Write("input.txt", iInput);
        const std::string shot = dir / "shot.png";
        CProcessResult result =
            RunGame(dir, {"--frames", "12", "--input", dir / "input.txt", "--screenshot", shot});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err.find("Panic"), std::string::npos) << result.err;
        return ReadPng(shot);
    }
};

std::string Hex(uint32_t iColor)
{
    std::ostringstream text;
    text << std::hex << iColor;
    return text.str();
}

// The square of the pointer with its top-left pixel at (iX, iY): its four corner pixels are the pointer's
// colour, and the pixels just outside each side are what lies below it.
void ExpectPointerAt(const Engine::CBitmap& iPicture, int iX, int iY, uint32_t iPointer, uint32_t iBelow)
{
    const int last = kSide - 1;
    for (auto [dx, dy] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}, {last / 2, last / 2}})
        EXPECT_EQ(Hex(iPicture.GetColor(iX + dx, iY + dy)), Hex(iPointer))
            << "inside the pointer at " << iX + dx << ", " << iY + dy;
    for (auto [dx, dy] : {std::pair{-1, 0}, {0, -1}, {kSide, last}, {last, kSide}})
        EXPECT_EQ(Hex(iPicture.GetColor(iX + dx, iY + dy)), Hex(iBelow))
            << "beside the pointer at " << iX + dx << ", " << iY + dy;
}

} // namespace

TEST(CursorGame, ThePointerFollowsTheMouseOverTheGUIAndTurnsIntoTheHandOverTheButton)
{
    struct CCase
    {
        const char* what;
        const char* input;
        int x, y;
        uint32_t pointer, below;
        // A place the pointer passed earlier, which shows what lies there again.
        int oldX = -1, oldY = -1;
        uint32_t old = 0;
    } cases[] = {
        {"on the ground", "3 move 40 60\n", 40, 60, kArrow, kGround},
        {"moved on over the ground", "3 move 40 60\n6 move 420 610\n", 420, 610, kArrow, kGround, 40, 60,
         kGround},
        {"over the GUI's panel, drawn above it", "3 move 180 300\n", 180, 300, kArrow, kPanel},
        {"over the button, as the hand", "3 move 40 60\n6 move 650 400\n", 650, 400, kHand, kButton, 40, 60,
         kGround},
        {"off the button again, the arrow", "3 move 650 400\n6 move 900 650\n", 900, 650, kArrow, kGround,
         650, 400, kButton},
        {"from the button onto the panel", "3 move 700 300\n6 move 250 450\n", 250, 450, kArrow, kPanel, 700,
         300, kButton},
    };
    CGame game;
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<Engine::CBitmap> picture = game.Play(c.input);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->GetWidth(), 1024);
        ASSERT_EQ(picture->GetHeight(), 768);
        ExpectPointerAt(*picture, c.x, c.y, c.pointer, c.below);
        if (c.oldX < 0)
            continue;
        for (auto [dx, dy] : {std::pair{0, 0}, {kSide - 1, kSide - 1}})
            EXPECT_EQ(Hex(picture->GetColor(c.oldX + dx, c.oldY + dy)), Hex(c.old))
                << "where the pointer was, at " << c.oldX + dx << ", " << c.oldY + dy;
    }
}

TEST(CursorGame, WithoutCursorsNothingIsDrawnAtTheMouse)
{
    CGame game;
    game.dir.Write("game/Assets/Cursors/Cursors.xml", "<CURSORS default_cursor='arrow'/>");
    std::unique_ptr<Engine::CBitmap> picture = game.Play("3 move 650 400\n");
    ASSERT_TRUE(picture);
    for (auto [x, y] : {std::pair{650, 400}, {660, 410}})
        EXPECT_EQ(Hex(picture->GetColor(x, y)), Hex(kButton)) << x << ", " << y;
}
