#pragma once
// A whole running game for the saved-state harness and its seeds: the real application over a test
// platform (no window, no sound output) on a small game in the scratch folder, with a current profile, a
// level of two locations, a GUI pack, animations, sounds and script values. Hook texts from saved states
// are recorded, never run. Its state is split where the fuzzed part begins: the loader screen, the pack
// counts, the time and the script state stay intact; the GUI, level, game, animation, hook and sound
// blocks after them are what the harness varies.

#include <memory>
#include <string>

#include "FuzzKit.h"
#ifdef __has_include
#if __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
#endif
#endif
#include "animation/AnimationMan.h"
#include "app/Application.h"
#include "app/TimeMan.h"
#include "core/Serializable.h"
#include "game/GameMan.h"
#include "game/LevelMan.h"
#include "game/LoaderScreen.h"
#include "game/ProfileMan.h"
#include "game/SaveMan.h"
#include "game/SavedStateFile.h"
#include "gui/GUIMan.h"
#include "script/LuaMan.h"
#include "sound/SoundDataKit.h"
#include "sound/SoundMan.h"
#include "support/FakePlatform.h"

namespace Engine::Fuzz
{

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_LEAK_CHECKED 1
#endif
#endif

// While it lives, what is allocated is not reported as leaked at exit: the software GL stack behind the
// game's window keeps allocations of its own (in modules without symbols) when the window closes.
struct CForeignLeaksIgnored
{
#ifdef QM_LEAK_CHECKED
    __lsan::ScopedDisabler disabler;
#endif
};

class CSavedStateKit
{
public:
    CSavedStateKit()
    {
        Test::CTempDir& dir = Scratch();
        dir.Write("app/config.xml", "<ROOT><CONFIG start_level='town'/></ROOT>");
        dir.Write(
            "app/Assets/Animations/Animations.xml",
            "<LIBRARY><ANIMATIONS><MOVE name='hop' property='position' duration='1'><KEYS>"
            "<KEY time='0' value='0;0'/><KEY time='1' value='0;10'/></KEYS></MOVE></ANIMATIONS></LIBRARY>");
        dir.Write("app/Assets/Application/Application.xml",
                  "<APPLICATION on_load=\"if not profile.exists('p') then profile.create('p') end"
                  " profile.setCurrent('p')\"><LOADER_SCREENS><SCREEN name='loading' guipack='loader'"
                  " progressbar='loader/bar'/></LOADER_SCREENS></APPLICATION>");
        dir.Write("app/Assets/GUI/loader/gui.xml", "<PACK><GUI><DESKTOP name='loader'><PROGRESSBAR "
                                                   "name='bar' size='600;40'/></DESKTOP></GUI></PACK>");
        dir.Write(
            "app/Assets/GUI/hud/gui.xml",
            "<PACK><GUI><DESKTOP name='hud' size='1024;768'><LABEL name='score' size='100;20' text='0'/>"
            "<CHECKBOX name='music' position='10;10' size='20;20'/></DESKTOP></GUI></PACK>");
        dir.Write(
            "app/Assets/Levels/town/level.xml",
            "<LEVEL name='town' start_location='square' loader_screen='loading'><LOCATIONS>"
            "<LOCATION name='square'/><LOCATION name='cellar'/></LOCATIONS><GUIS><GUI name='hud'/></GUIS>"
            "</LEVEL>");
        dir.Write("app/Assets/Locations/square/location.xml",
                  "<PACK><LOCATION name='square' size='1024;768'><LAYER name='ground'>"
                  "<SPRITE name='crate' position='256;192' size='128;128' default_color='200;100;50;255'>"
                  "<ANIMATIONS><MOVE name='bob' property='position' duration='2' loop='1' start_playing='1'>"
                  "<KEYS><KEY time='0' value='0;0'/><KEY time='2' value='0;20'/></KEYS></MOVE></ANIMATIONS>"
                  "</SPRITE><OBJECT name='clock'/><SOUNDOBJECT name='hum'><SOUND data='hum' loop='1' "
                  "playing='1'/></SOUNDOBJECT></LAYER></LOCATION></PACK>");
        dir.Write("app/Assets/Locations/cellar/location.xml",
                  "<PACK><LOCATION name='cellar' size='512;512'><LAYER name='dark'>"
                  "<SPRITE name='barrel' size='64;64' cursor='hand'/></LAYER></LOCATION></PACK>");
        // Drawn cursors, so the cursor record carries objects and references.
        dir.Write("app/Assets/Cursors/Cursors.xml",
                  "<CURSORS default_cursor='arrow'><LAYER><SPRITE name='arrow' size='16;16' "
                  "default_color='255;255;255;255'/><OBJECT name='hand'/></LAYER></CURSORS>");
        dir.Write("app/Assets/Sounds/hum.wav", Test::PcmWav(1, 22050, 16, Test::PcmPattern(4410)));
        dir.Write("app/Assets/sounds.xml", "<SOUNDS><SOUND ID='hum' path='Sounds/hum.wav'/></SOUNDS>");
        std::filesystem::create_directories(dir / "data");
        mApplication =
            std::make_unique<CApplication>(std::vector<std::string>{"quillmere"},
                                           std::make_unique<Test::CFakePlatform>(dir / "app", dir / "data"));
        if (!mApplication->Init())
            return;
        for (int frame = 0; frame < 10 && !CLevelMan::Instance()->GetCurrentPack(); ++frame)
            mApplication->Frame();
        // Texts from a damaged state never run here: they are game content, not what is being tested.
        mApplication->SetHookRunner([](const std::string&) { return true; });
        CSoundMan::Instance()->SetStateFadeDuration(0.0f);
        CLuaMan::Instance()->Execute(
            "score = { 1, 2, three = 'x' } local n = 0 function next() n = n + 1 return n end"
            " object.move(object.getIDByPath('square/ground/clock'), 0, 0, 5, 5, 3)"
            " sound.playMusic('hum')");
        mApplication->Frame();
        mReady = CProfileMan::Instance()->GetCurrent() != nullptr && WriteParts(mPrefix, mBlocks);
    }
    ~CSavedStateKit()
    {
        if (mApplication)
            mApplication->Shutdown();
        mApplication.reset();
    }
    CSavedStateKit(const CSavedStateKit&) = delete;
    CSavedStateKit& operator=(const CSavedStateKit&) = delete;

    bool IsReady() const { return mReady; }
    CApplication& Application() { return *mApplication; }

    // The fixed first items of the game's state, and the blocks after them.
    const std::string& Prefix() const { return mPrefix; }
    const std::string& Blocks() const { return mBlocks; }

    // A saved-state file whose body is the prefix followed by iBlocks.
    std::string File(const std::string& iBlocks) const
    {
        const std::string body = mPrefix + iBlocks;
        CMemoryStream stream(1024, body.data(), static_cast<uint32_t>(body.size()));
        std::unique_ptr<CMemoryStream> file = CSavedStateFile::Wrap(stream);
        return file ? std::string(reinterpret_cast<const char*>(file->GetData()), file->GetSize())
                    : std::string();
    }

    static bool Load(const std::string& iFile)
    {
        return CSaveMan::Instance()->LoadStateFile(reinterpret_cast<const uint8_t*>(iFile.data()),
                                                   static_cast<uint32_t>(iFile.size()));
    }

private:
    // The game's state as the saved-state manager writes it, cut after the script state.
    static bool WriteParts(std::string& oPrefix, std::string& oBlocks)
    {
        CMemoryStream prefix, blocks;
        CLoaderScreen* screen = CLevelMan::Instance()->GetLoaderScreen();
        const bool written =
            WriteString(prefix, screen ? screen->GetName() : std::string()) &&
            prefix.WriteValue(uint32_t(CGUIMan::Instance()->GetPackRegistry().GetObjects().size())) &&
            prefix.WriteValue(uint32_t(CLevelMan::Instance()->GetPackRegistry().GetObjects().size())) &&
            SerializeObject(*CTimeMan::Instance(), prefix) && SerializeObject(*CLuaMan::Instance(), prefix) &&
            SerializeObject(*CGUIMan::Instance(), blocks) &&
            SerializeObject(*CLevelMan::Instance(), blocks) &&
            SerializeObject(*CGameMan::Instance(), blocks) &&
            SerializeObject(*CAnimationMan::Instance(), blocks) &&
            SerializeObject(*CApplication::Instance(), blocks) &&
            SerializeObject(*CSoundMan::Instance(), blocks);
        oPrefix.assign(reinterpret_cast<const char*>(prefix.GetData()), prefix.GetSize());
        oBlocks.assign(reinterpret_cast<const char*>(blocks.GetData()), blocks.GetSize());
        return written;
    }

    std::unique_ptr<CApplication> mApplication;
    std::string mPrefix;
    std::string mBlocks;
    bool mReady = false;
};

} // namespace Engine::Fuzz
