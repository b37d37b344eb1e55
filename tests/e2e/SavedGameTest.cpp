// Saved games through the real executable: a game played by input to a state, saved, changed further
// and loaded again ends exactly as a run that never left that state; the profile's values survive a
// restart; damaged saves and hostile names change nothing.
#include <gtest/gtest.h>

#include "e2e/GameKit.h"
#include "resources/Bitmap.h"
#include "sound/SoundDataKit.h"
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

// The game: clicking the crate at frame 3 moves and hides things, relinks the tag, starts a long move
// animation and a looping hum, sets Lua values and closures and schedules a command for game time 3.
// Every run saves at tick 10. With `detour` set, ticks 11 to 14 change everything again and tick 15
// loads the save; the profile remembers that the detour was taken, so it is taken once. At game time 4
// the game prints its state and quits.
void WriteGame(const CTempDir& iDir, bool iDetour)
{
    iDir.Write("game/config.xml", "<ROOT><CONFIG start_level='town'/></ROOT>");
    WriteAnimationLibrary(iDir, "game/Assets");
    iDir.Write("game/Assets/Application/Application.xml",
               std::string("<APPLICATION on_load=\"start(") + (iDetour ? "true" : "false") +
                   ")\" on_update='tick()' on_save_state=\"print('saved at tick ' .. ticks)\""
                   " on_load_state=\"print('loaded at tick ' .. ticks)\">"
                   "<SCRIPTS><SCRIPT name='game.lua'/></SCRIPTS></APPLICATION>");
    iDir.Write("game/Assets/Application/Scripts/game.lua", R"(
ticks = 0
function start(detour)
    if not profile.exists('tester') then profile.create('tester') end
    profile.setCurrent('tester')
    useDetour = detour
end
function id(path) return object.getIDByPath(path) end
local function makeCounter() local n = 0 return function() n = n + 1 return n end end
function play()
    object.setPosition(id('square/ground/crate'), 300, 300)
    object.setVisible(id('square/ground/lamp'), false)
    crate, tag = id('square/ground/crate'), id('square/ground/tag')
    object.link(tag, crate)
    object.move(id('square/ground/marker'), 100, 600, 900, 600, 10)
    hum = sound.load('hum')
    sound.setLoop(hum, true)
    sound.play(hum, 2)
    nextNumber = makeCounter()
    nextNumber() nextNumber()
    bag = { 'key', 'coin', weight = 2.5 }
    bag.self = bag
    utility.scheduleCommand(3, 'late()')
    print('played')
end
function late()
    lateFired = string.format('%.2f', utility.getTime())
    sprite.setColor(id('square/ground/crate'), 0, 0, 255)
end
function tick()
    ticks = ticks + 1
    if ticks == 10 then game.saveState('slot') end
    if useDetour and profile.getValue('detour') ~= 'taken' then
        if ticks == 11 then
            object.setPosition(id('square/ground/crate'), 800, 100)
            object.setVisible(id('square/ground/lamp'), true)
            object.unlink(tag)
            object.abortAllAnimations(id('square/ground/marker'))
            sound.stop(hum)
            nextNumber = nil
            bag = 'gone'
            utility.clearScheduledCommands()
            utility.scheduleCommand(0.5, 'print(\'detour command\')')
        elseif ticks == 15 then
            profile.setValue('detour', 'taken')
            game.loadState('slot')
        end
    end
    if utility.getTime() >= 3.999 and not reported then
        reported = true
        local cx, cy = object.getPosition(id('square/ground/crate'))
        local mx, my = object.getPosition(id('square/ground/marker'))
        print(string.format('state: crate %.2f %.2f lamp %s tag %s marker %.3f %.3f next %s bag %s %s late %s hum %s',
            cx, cy, tostring(object.getVisible(id('square/ground/lamp'))), tostring(object.getParentID(tag) == crate),
            mx, my, tostring(nextNumber and nextNumber()), tostring(type(bag) == 'table' and bag[2]),
            tostring(type(bag) == 'table' and bag.self == bag), tostring(lateFired), tostring(sound.isPlaying(hum))))
        system.exit()
    end
end
)");
    iDir.Write("game/Assets/Levels/town/level.xml",
               "<LEVEL name='town' start_location='square'><LOCATIONS><LOCATION name='square'/></LOCATIONS>"
               "</LEVEL>");
    iDir.Write(
        "game/Assets/Locations/square/location.xml",
        "<PACK><LOCATION name='square' size='1024;768' pivot='-512;-384'><LAYER name='ground'>"
        "<SPRITE name='crate' position='256;192' size='128;128' default_texture='white' on_click='play()'/>"
        "<SPRITE name='lamp' position='700;500' size='100;100' default_texture='green'/>"
        "<SPRITE name='tag' position='600;300' size='40;40' default_texture='yellow'/>"
        "<SPRITE name='marker' position='500;650' size='60;60' default_texture='black'/>"
        "</LAYER></LOCATION></PACK>");
    WriteSolidTextures(
        iDir, "game/Assets",
        {{"white", 0xFFFFFFFFu}, {"green", 0xFF00FF00u}, {"yellow", 0xFFFFFF00u}, {"black", 0xFF000000u}});
    iDir.Write("game/Assets/Sounds/hum.wav",
               Engine::Test::PcmWav(1, 22050, 16, Engine::Test::PcmPattern(22050)));
    iDir.Write("game/Assets/sounds.xml", "<SOUNDS><SOUND ID='hum' path='Sounds/hum.wav'/></SOUNDS>");
    iDir.Write("input.txt", "3 click left 256 576\n");
}

std::string Line(const std::string& iOut, const std::string& iStart)
{
    size_t at = iOut.find(iStart);
    return at == std::string::npos ? std::string() : iOut.substr(at, iOut.find('\n', at) - at);
}

CProcessResult Play(const CTempDir& iDir, const std::string& iShot)
{
    return RunGame(iDir, {"--frames", "200", "--frame-time", "50", "--input", iDir / "input.txt",
                          "--screenshot", iShot});
}

} // namespace

TEST(SavedGame, LoadingASaveResumesExactlyWhereTheSavedRunWas)
{
    CTempDir straight, detour;
    WriteGame(straight, false);
    WriteGame(detour, true);
    const std::string straightShot = straight / "shot.png", detourShot = detour / "shot.png";
    CProcessResult a = Play(straight, straightShot);
    CProcessResult b = Play(detour, detourShot);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(b.status, 0) << b.err;
    EXPECT_EQ(a.err.find("Panic"), std::string::npos) << a.err;
    EXPECT_EQ(b.err.find("Panic"), std::string::npos) << b.err;

    const std::string expected = Line(a.out, "state:");
    ASSERT_NE(expected, "") << a.out;
    // The straight run shows what the click did and what the scheduled command did later.
    EXPECT_NE(expected.find("crate 300.00 300.00 lamp false tag true"), std::string::npos) << expected;
    EXPECT_NE(expected.find("next 3 bag coin true late 3.0"), std::string::npos) << expected;
    EXPECT_NE(expected.find("hum true"), std::string::npos) << expected;
    EXPECT_EQ(Line(b.out, "state:"), expected) << b.out;
    EXPECT_NE(b.out.find("saved at tick 10"), std::string::npos) << b.out;
    EXPECT_NE(b.out.find("loaded at tick 10"), std::string::npos) << b.out;
    // The detour's own scheduled command went with the state it belonged to.
    EXPECT_EQ(b.out.find("detour command"), std::string::npos) << b.out;

    std::unique_ptr<Engine::CBitmap> first = ReadPng(straightShot), second = ReadPng(detourShot);
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->GetWidth(), second->GetWidth());
    ASSERT_EQ(first->GetHeight(), second->GetHeight());
    int differing = 0;
    for (int32_t y = 0; y < first->GetHeight(); ++y)
        for (int32_t x = 0; x < first->GetWidth(); ++x)
            differing += first->GetColor(x, y) != second->GetColor(x, y);
    EXPECT_EQ(differing, 0);
    // The crate turned blue when the late command ran.
    EXPECT_EQ(first->GetColor(300, 768 - 300), 0xFF0000FFu);
}
