// The XML descriptions of a game, as the engine reads them from the assets: the first byte picks the
// file, the rest is its text. 0: "Application/Application.xml" read by the application at start-up
// (with its loader screens' GUI packs); 1: a level's "level.xml" (with its locations and GUI packs);
// 2: a location pack's "location.xml"; 3: a GUI pack's "gui.xml". The other files of the small game
// stay as they are, so a description that names them reaches them.

#include "GameKit.h"
#include "app/Application.h"
#include "app/ConfigMan.h"
#include "app/TimeMan.h"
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
               CreateManager(std::make_unique<CStore>()) && CreateManager(std::make_unique<CGUIMan>());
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

void ReadLevel(const std::string& iText)
{
    Fuzz::CGameKit::Put("Levels/fuzz/level.xml", iText);
    Fuzz::CGameKit kit;
    kit.GUI().LoadPack("hud");
    if (kit.Level().LoadLevel("Levels/fuzz", ""))
    {
        kit.Level().Update();
        kit.Level().EndFrame();
    }
}

void ReadLocation(const std::string& iText)
{
    Fuzz::CGameKit::Put("Locations/fuzz/location.xml", iText);
    Fuzz::CGameKit kit;
    if (kit.Level().LoadLocationPack("fuzz"))
    {
        kit.Level().SetCurrentPack(kit.Level().FindPackByName("fuzz"));
        kit.Level().Update();
        kit.Level().EndFrame();
    }
}

void ReadGUI(const std::string& iText)
{
    Fuzz::CGameKit::Put("GUI/fuzz/gui.xml", iText);
    Fuzz::CGameKit kit;
    kit.GUI().LoadPack("fuzz");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize < 1)
        return 0;
    const std::string text = Fuzz::ToText(iData + 1, iSize - 1);
    switch (iData[0] % 4)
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
    default:
        ReadGUI(text);
        break;
    }
    return 0;
}
