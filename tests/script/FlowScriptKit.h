#pragma once
// The scene script kit with what the game-flow libraries reach besides: two levels ("one": the hall and
// the yard with the menu and the loader screen "loading"; "two": the yard alone), the yard's two
// overlapping objects at the origin where the mouse is, the credits, a game clock the test moves on, and
// an application over a fake platform whose folder holds the link files.

#include <filesystem>
#include <memory>
#include <string>

#include "app/Application.h"
#include "app/ConfigMan.h"
#include "game/LoaderScreen.h"
#include "game/LocationPack.h"
#include "scene/GameObject.h"
#include "script/LuaManFixture.h"
#include "script/SceneScriptKit.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"
#include "text/LocaleMan.h"

namespace Engine::Test
{

// Starts only what the application itself needs; the kit made the other managers.
class CFlowApplication : public CApplication
{
public:
    explicit CFlowApplication(std::unique_ptr<CFakePlatform> iPlatform)
        : CApplication({"quillmere", "level=one"}, std::move(iPlatform))
    {
        SetQueueDefaultTasks(false);
    }

protected:
    bool CreateManagers() override
    {
        return CreateManager(std::make_unique<CConfigMan>(GetApplicationSource())) &&
               CreateManager(std::make_unique<CLocaleMan>());
    }
};

class CFlowScriptTest : public CSceneScriptTest
{
protected:
    void SetUp() override
    {
        mKit.Put("Locations/yard/location.xml",
                 LocationXml("yard", "on_setcurrent=\"note('yard is current')\"",
                             "<OBJECT name='back' size='100;100' click_always='1' on_click=\"note('back')\"/>"
                             "<OBJECT name='front' size='40;40'/>"));
        mKit.Put("Levels/one/level.xml",
                 "<LEVEL name='first' start_location='hall' loader_screen='loading'"
                 " on_load=\"note('one is loaded')\"><LOCATIONS><LOCATION name='hall'/>"
                 "<LOCATION name='yard'/></LOCATIONS><GUIS><GUI name='menu'/></GUIS></LEVEL>");
        mKit.Put("Levels/two/level.xml", "<LEVEL name='second' start_location='yard'>"
                                         "<LOCATIONS><LOCATION name='yard'/></LOCATIONS></LEVEL>");
        mKit.Put("GUI/loader/gui.xml", "<PACK><GUI><DESKTOP name='loader'/></GUI></PACK>");
        mKit.Put("Application/Application.xml",
                 "<APPLICATION><LOADER_SCREENS><SCREEN name='loading' guipack='loader'/></LOADER_SCREENS>"
                 "</APPLICATION>");
        mKit.Put("Locale/credits.xml", MakeSpreadsheet({{"title", "The makers"}, {"body", "Everyone else"}}));
        CSceneScriptTest::SetUp();
        if (HasFatalFailure())
            return;

        // After the kit's own, so that scripts see this one.
        mTime = std::make_unique<CManualTime>();

        std::filesystem::create_directories(mFolders / "data");
        mFolders.Write("app/.keep", "");
        auto platform = std::make_unique<CFakePlatform>(mFolders / "app", mFolders / "data");
        mPlatform = platform.get();
        mApplication = std::make_unique<CFlowApplication>(std::move(platform));
        ASSERT_TRUE(mApplication->Init());
    }

    void TearDown() override
    {
        mApplication.reset();
        CSceneScriptTest::TearDown();
        mTime.reset();
    }

    void Advance(double iSeconds) { mTime->Advance(iSeconds); }
    CTimeMan& Time() { return mTime->Get(); }

    CLocationPack* LocationPack(const std::string& iName) { return mKit.Level().FindPackByName(iName); }
    std::string PackId(const std::string& iName)
    {
        CLocationPack* pack = LocationPack(iName);
        return pack ? std::to_string(pack->GetId()) : std::string("'missing pack'");
    }
    CGameObject* Object(const std::string& iPath)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>(iPath);
    }

    // Replaces every "%path" in the text by the ID of that location object ("%hall/layer/rock"), "@path"
    // by that of a GUI object ("@menu/ok") and "$name" by the ID of that location pack.
    std::string With(std::string iCode)
    {
        for (size_t at = iCode.find_first_of("@%$"); at != std::string::npos;
             at = iCode.find_first_of("@%$", at))
        {
            size_t end = iCode.find_first_not_of("abcdefghijklmnopqrstuvwxyz/", at + 1);
            const std::string name = iCode.substr(at + 1, end - at - 1);
            std::string id =
                iCode[at] == '$' ? PackId(name) : Id(iCode[at] == '%' ? Object(name) : GUI(name));
            iCode.replace(at, end - at, id);
            at += id.size();
        }
        return iCode;
    }

    CTempDir mFolders;
    std::unique_ptr<CManualTime> mTime;
    CFakePlatform* mPlatform = nullptr;
    std::unique_ptr<CFlowApplication> mApplication;
};

} // namespace Engine::Test
