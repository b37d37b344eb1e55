// The `system` library through a real Lua state: quitting, the locale, the desktop and the window's
// video mode on a renderer over a recording device, and the functions whose subsystems are still to
// come; and the window's maximise request, which the main task turns into full screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ConfigMan.h"
#include "app/MainApplicationTask.h"
#include "game/GameMan.h"
#include "game/ProfileKit.h"
#include "platform/TextConversion.h"
#include "render/FakeRenderDevice.h"
#include "script/FlowScriptKit.h"
#include "storage/FileSystemSource.h"

namespace Engine::Test
{
namespace
{

using SystemLibTest = CFlowScriptTest;

// Every renderer below is built over a 1280 x 1024 desktop with these modes. The full-screen
// checks expect exactly 1024 x 768 and 800 x 600, so both sizes must stay in the list.
const std::vector<CVideoMode> kModes{{800, 600}, {1024, 768}, {1280, 1024}};

TEST_F(SystemLibTest, ExitAsksTheApplicationToQuitAndTheLocaleIsTheLocaleManagers)
{
    EXPECT_EQ(Values("system.getLocale()"), "en");
    EXPECT_FALSE(mApplication->IsQuitRequested());
    // The flag is read as clear just before, so the change can only come from this call. Quitting
    // has to show in two places: the application's own flag and the platform's.
    Run("system.exit()");
    EXPECT_TRUE(mApplication->IsQuitRequested());
    EXPECT_TRUE(mPlatform->quitPosted);
}

TEST_F(SystemLibTest, VideoModeFunctionsDriveTheRenderer)
{
    // Without a renderer there is no window to ask about.
    EXPECT_EQ(Values("system.getDesktopResolution()"), "0,0");
    EXPECT_EQ(Values("system.getWindowResolution()"), "0,0");
    EXPECT_EQ(Values("system.isFullScreenMode()"), "false");
    // Calling the setters with no renderer must raise no error. The 800 x 600 given here leaves no
    // trace either: the renderer made next starts at 1024 x 768.
    Run("system.setFullScreenMode(true) system.setWindowResolution(800, 600)");

    CFakeRenderer renderer(1280, 1024, kModes);
    // An ASSERT, since the rest of the test goes through this renderer and means nothing without
    // it.
    ASSERT_TRUE(renderer.Initialised());
    // The default settings: full screen, the mode nearest to 1024 x 768.
    EXPECT_EQ(Values("system.getDesktopResolution()"), "1280,1024");
    // The resolution is asked for last because Lua cuts a call in the middle of a list to one
    // value. Put first, it would give only its width.
    EXPECT_EQ(Values("system.isFullScreenMode(), system.getWindowResolution()"), "true,1024,768");
    // The rows build on each other and must keep their order: each starts from the state the one
    // before left. Fractions are dropped, so 1024.9 and 768.2 give 1024 x 768. Only the boolean
    // true turns full screen on, so 'yes' and nil both switch to the window.
    const struct
    {
        const char* code;
        const char* expected;
    } cases[] = {
        {"system.setFullScreenMode(false)", "false,1024,768"},
        {"system.setWindowResolution(800, 600)", "false,800,600"},
        // The resolution asked for last stays when the mode changes, and back.
        {"system.setFullScreenMode(true)", "true,800,600"},
        {"system.setWindowResolution(1024.9, 768.2)", "true,1024,768"},
        {"system.setFullScreenMode('yes')", "false,1024,768"},
        {"system.setFullScreenMode(true)", "true,1024,768"},
        {"system.setFullScreenMode(nil)", "false,1024,768"},
    };
    for (const auto& c : cases)
    {
        Run(c.code);
        EXPECT_EQ(Values("system.isFullScreenMode(), system.getWindowResolution()"), c.expected) << c.code;
    }
    // The last row passed nil, so the renderer itself must be windowed too, not just the script's
    // answer.
    EXPECT_FALSE(renderer->IsFullscreen());
}

TEST_F(SystemLibTest, ResolutionsOutsideTheRangeAreRefused)
{
    CFakeRenderer renderer(1280, 1024, kModes);
    ASSERT_TRUE(renderer.Initialised());
    // A known good size to start from, so that the check after the loop can tell whether a refused
    // call changed anything.
    Run("system.setWindowResolution(800, 600)");
    // Each row has at least one bad side: zero, negative, not a number, or above 16384. 2^31 and
    // 2^40 do not fit a signed 32-bit integer, so the range has to be checked before any
    // narrowing. 0/0 is NaN, which compares false with every bound, so a check that only looks for
    // "too small" or "too large" would let it through.
    const std::string cases[] = {
        "system.setWindowResolution(0, 600)",      "system.setWindowResolution(800, -1)",
        "system.setWindowResolution('wide', 600)", "system.setWindowResolution(800, nil)",
        "system.setWindowResolution(16385, 600)",  "system.setWindowResolution(800, 2^31)",
        "system.setWindowResolution(2^40, 2^40)",  "system.setWindowResolution(0/0, 600)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: system.CSystemLib::setWindowResolution failed: invalid resolution")
            << code;
    EXPECT_EQ(Values("system.getWindowResolution()"), "800,600");
    // The largest side allowed is still taken (and fitted into the desktop).
    Run("system.setWindowResolution(16384, 16384)");
    // The size asked for is compared, not the one in use, because 16384 x 16384 cannot fit a 1280
    // x 1024 desktop.
    EXPECT_EQ(renderer->GetRequestedSize(), (CVideoMode{16384, 16384}));
}

TEST_F(SystemLibTest, FunctionsWithoutTheirSubsystemOrProfileSaySo)
{
    // No profile is made in this test, so each call stops at the missing profile. resetSettings is
    // not among the rows because it works without one, as the end of the next test shows.
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"system.isSettingsExists()", "system.CSystemLib::isSettingsExists failed: Profile does not exists"},
        {"system.saveSettings()", "system.CSystemLib::saveSettings failed: Profile does not exists"},
        {"system.loadSettings()", "system.CSystemLib::loadSettings failed: Profile does not exists"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code), std::string("test:1: ") + c.error) << c.code;
}

// The settings functions read and write the current profile's "settings.xml"; resetting applies the
// installation's defaults and leaves the file alone.
TEST_F(SystemLibTest, SettingsFunctionsUseTheCurrentProfilesFile)
{
    CFakeRenderer renderer(1280, 1024, kModes);
    ASSERT_TRUE(renderer.Initialised());
    // These defaults differ from the renderer's own start, full screen at 1024 x 768, so the
    // result of a reset can be told from an untouched renderer.
    mFolders.Write("install/config.xml", "<ROOT><SETTINGS fullscreen='0' xres='800' yres='600'/></ROOT>");
    CFileSystemSource install(ToWide(mFolders / "install"));
    // Takes the address of the source above, so it is declared after it and destroyed before it.
    CAsCurrent<CConfigMan> config(&install);
    CProfileKit profiles;
    ASSERT_TRUE(profiles.Start());
    ASSERT_TRUE(profiles->CreateProfile(u"ann"));
    profiles->SetCurrent(&profiles.Profile(u"ann"));
    EXPECT_EQ(Values("system.isSettingsExists()"), "true");

    // The saved state differs from the installation's defaults in the mode and in both sides, so
    // the reset and the load that follow each show a visible change.
    Run("system.setWindowResolution(1024, 768) system.setFullScreenMode(true) system.saveSettings()");
    Run("system.resetSettings()");
    EXPECT_EQ(Values("system.isFullScreenMode(), system.getWindowResolution()"), "false,800,600");
    // Had the reset written to the file, this would bring back the window at 800 x 600 instead of
    // the saved state.
    Run("system.loadSettings()");
    EXPECT_EQ(Values("system.isFullScreenMode(), system.getWindowResolution()"), "true,1024,768");

    profiles->SetCurrent(nullptr);
    EXPECT_EQ(ErrorOf("system.saveSettings()"),
              "test:1: system.CSystemLib::saveSettings failed: Profile does not exists");
    // The state is still full screen at 1024 x 768 here, so the change shows that a reset needs no
    // current profile.
    Run("system.resetSettings()");
    EXPECT_EQ(Values("system.isFullScreenMode(), system.getWindowResolution()"), "false,800,600");
}

TEST_F(SystemLibTest, ArgumentCountsAreChecked)
{
    // Each of the library's functions appears at least once; setWindowResolution has two rows, one
    // argument short and one too many.
    const std::string cases[] = {
        "system.exit(1)",
        "system.getLocale(1)",
        "system.getDesktopResolution(1)",
        "system.getWindowResolution(1)",
        "system.setWindowResolution(800)",
        "system.setWindowResolution(800, 600, true)",
        "system.isFullScreenMode(1)",
        "system.setFullScreenMode()",
        "system.isUseSystemCursor(1)",
        "system.setUseSystemCursor()",
        "system.isSettingsExists(1)",
        "system.saveSettings(1)",
        "system.loadSettings(1)",
        "system.resetSettings(1)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    // system.exit(1) is among the rows, so this shows that the count is checked before the
    // function acts.
    EXPECT_FALSE(mApplication->IsQuitRequested());
    // Counts the entries of the library's table. A new function breaks this number, which is the
    // cue to give it a row above as well.
    EXPECT_EQ(Values("(function() local n = 0 for _ in pairs(system) do n = n + 1 end return n end)()"),
              "13");
}

TEST_F(SystemLibTest, TheWindowsMaximiseRequestSwitchesToFullScreenAtTheResolutionAskedFor)
{
    CFakeRenderer renderer(1280, 1024, kModes);
    ASSERT_TRUE(renderer.Initialised());
    // Starts in a window at a size other than the default, so the checks at the end can tell 800 x
    // 600 from 1024 x 768 and from the desktop's size.
    Run("system.setFullScreenMode(false) system.setWindowResolution(800, 600)");
    ASSERT_FALSE(renderer->IsFullscreen());
    // Nothing of the menu is drawn by the frame: its pictures are not there.
    mKit.GUI().Reset();
    mKit.EndFrame();
    CGameMan game;
    // The game manager lives on this test's stack, so the instance is set before the task is made
    // and cleared again before the object goes.
    CGameMan::SetInstance(&game);
    CMainApplicationTask task;
    CInputEvent maximise;
    maximise.type = CInputEvent::Maximise;
    EXPECT_TRUE(task.Frame({maximise}));
    CGameMan::SetInstance(nullptr);
    EXPECT_TRUE(renderer->IsFullscreen());
    // The size in use, not only the one asked for: 800 x 600 is in the mode list, so full screen
    // can take it exactly.
    EXPECT_EQ(renderer->GetVideoSize(), (CVideoMode{800, 600}));
    EXPECT_EQ(Values("system.isFullScreenMode()"), "true");
}

} // namespace
} // namespace Engine::Test
