// The XML descriptions of a game, as the engine reads them from the assets: the first byte picks the
// file, the rest is its text. 0: "Application/Application.xml" read by the application at start-up
// (with its loader screens' GUI packs); 1: a level's "level.xml" (with its locations and GUI packs);
// 2: a location pack's "location.xml"; 3: a GUI pack's "gui.xml"; 4: the global animation library
// "Animations/Animations.xml", each of its animations then played on a sprite as a script plays one. The
// other files of the small game stay as they are, so a description that names them reaches them. Loaded
// levels, locations and sprites run a few frames of game time, so their animations play.

#include <memory>
#include <string>
#include <vector>

#include "GameKit.h"
#include "animation/Animation.h"
#include "app/Application.h"
#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "scene/GameObjectFactory.h"
#include "support/FakePlatform.h"
#include "text/LocaleMan.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    Fuzz::WriteSmallGame();
    Fuzz::Scratch().Write("config.xml", "<ROOT/>");
    Fuzz::Scratch().Write("data/.keep", "");
    return 0;
}

namespace
{

// The application with only the managers reading its description needs: no window, renderer, sound or
// Lua, so each input costs milliseconds rather than a graphics stack's start-up.
class CDescriptionApplication : public CApplication
{
public:
    using CApplication::CApplication;

protected:
    bool CreateManagers() override
    {
        return CreateManager(std::make_unique<CConfigMan>(GetApplicationSource())) &&
               CreateManager(std::make_unique<CLocaleMan>()) && CreateManager(std::make_unique<CTimeMan>()) &&
               CreateManager(std::make_unique<CStore>()) &&
               CreateManager(std::make_unique<CAnimationMan>()) && CreateManager(std::make_unique<CGUIMan>());
    }
};

void ReadApplication(const std::string& iText)
{
    Fuzz::CGameKit::Put("Application/Application.xml", iText);
    auto platform = std::make_unique<Test::CFakePlatform>(Fuzz::Scratch().Path(), Fuzz::Scratch() / "data");
    CDescriptionApplication application({"quillmere"}, std::move(platform));
    application.SetQueueDefaultTasks(false);
    // Hook texts come from the fuzzed file: they are kept, never run.
    application.SetHookRunner([](const std::string&) { return true; });
    if (application.Init())
    {
        application.FindLoaderScreen("loader");
        application.Shutdown();
    }
}

constexpr int kFrames = 20;

// Frames of the running level: game time moves on, the current location's objects update (their
// animations advance), finished temporary animations go.
void PlayFrames(Fuzz::CGameKit& iKit)
{
    for (int i = 0; i < kFrames; ++i)
    {
        iKit.Animations().Step();
        iKit.Level().Update();
        iKit.Animations().Animations().Update();
        iKit.Level().EndFrame();
    }
}

void ReadLevel(const std::string& iText)
{
    Fuzz::CGameKit::Put("Levels/fuzz/level.xml", iText);
    Fuzz::CGameKit kit;
    kit.GUI().LoadPack("hud");
    if (kit.Level().LoadLevel("Levels/fuzz", ""))
        PlayFrames(kit);
}

void ReadLocation(const std::string& iText)
{
    Fuzz::CGameKit::Put("Locations/fuzz/location.xml", iText);
    Fuzz::CGameKit kit;
    if (kit.Level().LoadLocationPack("fuzz"))
    {
        kit.Level().SetCurrentPack(kit.Level().FindPackByName("fuzz"));
        PlayFrames(kit);
    }
}

void ReadGUI(const std::string& iText)
{
    Fuzz::CGameKit::Put("GUI/fuzz/gui.xml", iText);
    Fuzz::CGameKit kit;
    kit.GUI().LoadPack("fuzz");
}

void ReadAnimationLibrary(const std::string& iText)
{
    // Every other input reads the small game's library: it is put back however this one ends.
    struct CRestore
    {
        ~CRestore() { Fuzz::WriteAnimationLibrary(); }
    } restore;
    Fuzz::CGameKit::Put(CAnimationMan::kLibraryPath, iText);
    Fuzz::CTextureKit textures;
    // The kit's animation manager reads the library as the game's start-up does.
    Fuzz::CGameKit kit;
    std::unique_ptr<CGameObject> sprite = CreateObjectByName("SPRITE", "target");
    std::vector<std::string> names;
    for (CAnimation* animation : kit.Animations().Animations().GetLibrary().GetAnimations())
        names.push_back(animation->GetName());
    for (const std::string& name : names)
        kit.Animations().Animations().PlayGlobal(sprite.get(), name);
    Fuzz::RunFrames(kit.Animations(), *sprite, kFrames);
    // A sprite playing library animations saves like any other.
    CMemoryStream state;
    if (!SerializeObject(*sprite, state))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize < 1)
        return 0;
    const std::string text = Fuzz::ToText(iData + 1, iSize - 1);
    switch (iData[0] % 5)
    {
    case 0:
        ReadApplication(text);
        break;
    case 1:
        ReadLevel(text);
        break;
    case 2:
        ReadLocation(text);
        break;
    case 4:
        ReadAnimationLibrary(text);
        break;
    default:
        ReadGUI(text);
        break;
    }
    return 0;
}
