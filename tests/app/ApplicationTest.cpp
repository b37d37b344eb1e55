/*
 * Tests the application layer from reading the command line through start-up, frames, window
 * messages and pausing to shutdown, together with the clocks, configuration and settings it relies
 * on. Tests of a whole application mostly build a CAppFixture, call Init, then drive passes with
 * Frame or Run and compare the recorded hooks, task log and time state. Where default tasks are
 * not wanted, they are switched off before Init. The managers are reached through their Instance
 * functions and exist while their application does. The panic box and the life log are shared
 * between tests, so the tests that use them set them up or clear them themselves.
 */
#include <gtest/gtest.h>
#include <thread>

#include "AppFixture.h"
#include "app/CommandLine.h"
#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "core/Format.h"
#include "input/Input.h"
#include "platform/TextConversion.h"
#include "storage/FileSystemSource.h"
#include "support/PanicCapture.h"

using namespace Engine;
using Engine::Test::CAppFixture;

// Mode 1 is a level, 2 a location, 3 a GUI and 0 no start target. Argument 0 is the program and is
// skipped; keys must match exactly, including case. With two level= arguments the first wins, and
// the name is everything after the first "=", so "location=hall=2" gives "hall=2".
TEST(CommandLine, StartTargetTable)
{
    struct Case
    {
        std::vector<std::string> arguments;
        int mode;
        std::string name;
    } cases[] = {
        {{"exe", "level=intro", "location=hall"}, 1, "intro"},
        {{"exe", "level=a", "level=b"}, 1, "a"},
        {{"exe", "levels=a", "Level=a"}, 0, ""},
        {{"exe", "gui=menu"}, 3, "menu"},
        {{"exe", "location=hall=2"}, 2, "hall=2"},
        {{"exe", "level"}, 0, ""},
        {{"level=argument0"}, 0, ""},
    };
    for (const Case& c : cases)
    {
        // Preset because a command line without a target is expected to leave mode 0 and an empty
        // name.
        int mode = 0;
        std::string name;
        CApplication::ParseStartTarget(c.arguments, mode, name);
        EXPECT_EQ(mode, c.mode) << c.arguments.back();
        EXPECT_EQ(name, c.name) << c.arguments.back();
    }
}

TEST(CommandLine, OptionsTable)
{
    // One command line with its expected result. The argument count includes the program name but
    // not the recognised options or their values: the first row leaves "q" and "level=x", so 2. A
    // refused value leaves its field at the default, as "12x" leaves frames at 0.
    struct Case
    {
        std::vector<const char*> argv;
        std::string error;
        std::string root;
        bool headless;
        uint32_t frames;
        size_t arguments;
        // The defaults let a row stop early when the remaining options are not given. Rows are
        // filled by position, so new fields belong at the end.
        uint32_t frameTime = 0;
        bool check = false;
        bool json = false;
        bool watch = false;
    } cases[] = {
        {{"q", "--headless", "--frames", "120", "--root", "/g", "level=x"}, "", "/g", true, 120, 2},
        {{"q", "--frame-time", "40", "--frames", "3"}, "", "", false, 3, 1, 40},
        {{"q", "--frame-time", "-5"}, "--frame-time needs a whole number above 0, not '-5'", "", false, 0, 1},
        {{"q", "--frames"}, "--frames needs a value", "", false, 0, 1},
        {{"q", "--frames", "12x"}, "--frames needs a whole number above 0, not '12x'", "", false, 0, 1},
        {{"q", "--frames", "0"}, "--frames needs a whole number above 0, not '0'", "", false, 0, 1},
        {{"q", "--bogus"}, "unknown option '--bogus'", "", false, 0, 1},
        {{"q", "gui=menu", "extra"}, "", "", false, 0, 3},
        {{"q", "--check", "--json", "--root", "/g"}, "", "/g", false, 0, 1, 0, true, true},
        {{"q", "--root", "/g", "--check"}, "", "/g", false, 0, 1, 0, true, false},
        {{"q", "--json"}, "--json goes with --check", "", false, 0, 1, 0, false, true},
        {{"q", "--watch", "location=hall"}, "", "", false, 0, 2, 0, false, false, true},
        {{"q", "--watch=1"}, "unknown option '--watch=1'", "", false, 0, 1},
    };
    for (const Case& c : cases)
    {
        // argv is passed with its exact length and has no null pointer after it, so parsing must
        // go by the count.
        CCommandLine line = CCommandLine::Parse(static_cast<int>(c.argv.size()), c.argv.data());
        EXPECT_EQ(line.error, c.error);
        EXPECT_EQ(line.root, c.root);
        EXPECT_EQ(line.headless, c.headless);
        EXPECT_EQ(line.frames, c.frames);
        EXPECT_EQ(line.frameTime, c.frameTime);
        EXPECT_EQ(line.watch, c.watch);
        EXPECT_EQ(line.arguments.size(), c.arguments);
        EXPECT_EQ(line.check, c.check);
        EXPECT_EQ(line.json, c.json);
    }
    const char* help[] = {"q", "--help"};
    EXPECT_TRUE(CCommandLine::Parse(2, help).help);
}

TEST(Application, PanicFromAWorkerShowsItsBoxOnTheMainThreadAtTheNextFrame)
{
    CAppFixture app;
    // Has to come before Init, which would otherwise queue the logo and main tasks.
    app.application->SetQueueDefaultTasks(false);
    ASSERT_TRUE(app.Init());
    std::vector<std::pair<std::string, std::thread::id>> shown;
    // Replaces the box with one that records the text and the thread it was called on. It holds a
    // reference to shown, so it must be removed before this test returns.
    SetPanicBox([&](const std::string& iText, const std::string& iCaption)
                { shown.emplace_back(iText + " / " + iCaption, std::this_thread::get_id()); });
    std::thread worker([] { Panic("Damaged atlas a.atlas: cut", "Atlas", 7); });
    // Joining first means the worker has finished its report, so an empty list shows that the box
    // was held back and not merely late. It also makes reading shown free of a race.
    worker.join();
    EXPECT_TRUE(shown.empty()) << "never shown from the worker";
    app.application->Frame();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Damaged atlas a.atlas: cut / Panic. File: Atlas line: 7");
    EXPECT_EQ(shown[0].second, std::this_thread::get_id());
    app.application->Frame();
    EXPECT_EQ(shown.size(), 1u) << "shown once";
    Panic("on the main thread", "Test", 1);
    EXPECT_EQ(shown.size(), 2u) << "the main thread's own report is shown at once";
    // Without this, a panic in a later test would write into a vector that no longer exists.
    SetPanicBox(nullptr);
}

// Lists four script names, of which one is good, and checks that the two with paths are refused
// with a message. The empty one is passed over without any.
TEST(Application, ScriptListNamesAreSingleNamesNotPaths)
{
    CAppFixture app;
    app.dir.Write("app/Assets/Application/Application.xml",
                  "<APPLICATION><SCRIPTS><SCRIPT name='../up.lua'/><SCRIPT name='Scripts/ok.lua'/>"
                  "<SCRIPT name=''/><SCRIPT name='ok.lua'/></SCRIPTS></APPLICATION>");
    // The files that the refused names would lead to really exist, so following a path would load
    // one and change the result instead of just failing to find it.
    app.dir.Write("app/Assets/Application/Scripts/ok.lua", "x = 1");
    app.dir.Write("app/Assets/Application/up.lua", "never read");
    app.dir.Write("app/Assets/Application/Scripts/Scripts/ok.lua", "never read either");
    // In place before Init, because the script list is read there.
    Engine::Test::CPanicCapture panics;
    ASSERT_TRUE(app.Init());
    ASSERT_EQ(app.application->GetScripts().size(), 1u);
    EXPECT_EQ(app.application->GetScripts()[0].name, "ok.lua");
    EXPECT_EQ(app.application->GetScripts()[0].text, "x = 1");
    EXPECT_EQ(panics.Messages(),
              (std::vector<std::string>{
                  "Refused script name \"../up.lua\": a single name is expected, not a path",
                  "Refused script name \"Scripts/ok.lua\": a single name is expected, not a path"}));
}

TEST(Format, TruncatesSafely)
{
    EXPECT_EQ(Format("Panic. File: %s line: %i", "Store", 12), "Panic. File: Store line: 12");
    std::string longText(3000, 'x');
    // The result holds at most 1023 characters, however long the input is.
    EXPECT_EQ(Format("%s", longText.c_str()).size(), 1023u);
    // A multi-byte character cut at the limit is dropped whole.
    std::string accents = std::string(1022, 'a') + "\xC3\xA9";
    // The text is 1022 letters and one two-byte character, 1024 bytes in all. Cutting at 1023
    // would keep half of that character, so the result is one byte shorter than the limit.
    EXPECT_EQ(Format("%s", accents.c_str()), std::string(1022, 'a'));
}

namespace
{
// A clock whose counter is a variable of the test, so time moves only when the test changes it.
// With a frequency of 1000, adding 500 is half a second. The variable must outlive the clock,
// which keeps its address.
struct CFakeClock : IClock
{
    uint64_t* now;
    explicit CFakeClock(uint64_t* iNow) : now(iNow) {}
    uint64_t GetCounter() override { return *now; }
    uint64_t GetFrequency() override { return 1000; }
};
} // namespace

TEST(TimeMan, ClocksFollowTheFakeCounter)
{
    // A start far from 0 makes a mistake visible: taking the raw counter as time passed would give
    // five seconds on the first tick.
    uint64_t now = 5000;
    CTimeMan time(std::make_unique<CFakeClock>(&now));
    EXPECT_TRUE(time.IsActualPaused()) << "paused until the game starts";
    time.Tick();
    EXPECT_EQ(time.GetRealDelta(), 0.0) << "the first tick counts no time";
    now += 500;
    time.Tick();
    EXPECT_DOUBLE_EQ(time.GetRealTime(), 0.5);
    // Game time stands still while paused, but real and active time go on.
    EXPECT_EQ(time.GetGameTime(), 0.0);
    EXPECT_DOUBLE_EQ(time.GetActiveTime(), 0.5);

    // Starts the game: the pause ends and the clocks and frame count begin again at 0. The next
    // tick sets a new starting point and counts no time, so the 250 added after it gives exactly
    // 0.25.
    time.Reset();
    EXPECT_FALSE(time.IsActualPaused());
    time.Tick();
    now += 250;
    time.Tick();
    EXPECT_DOUBLE_EQ(time.GetGameTime(), 0.25);
    EXPECT_EQ(time.GetFrameCount(), 2u);
    // Both flags are set because they stop different clocks: being inactive stops active time, the
    // pause stops game time. Real time and idle time still count the next second.
    time.SetInactive(true);
    time.SetActualPaused(true);
    now += 1000;
    time.Tick();
    EXPECT_DOUBLE_EQ(time.GetRealTime(), 1.25);
    EXPECT_DOUBLE_EQ(time.GetGameTime(), 0.25);
    EXPECT_DOUBLE_EQ(time.GetActiveTime(), 0.25);
    // Idle time has run since Reset, 0.25 + 1.0, until ResetIdleTime clears it alone.
    EXPECT_DOUBLE_EQ(time.GetIdleTime(), 1.25);
    time.ResetIdleTime();
    EXPECT_EQ(time.GetIdleTime(), 0.0);

    CMemoryStream saved;
    ASSERT_TRUE(time.Serialize(saved));
    // A four-byte value and three eight-byte ones, 28 bytes. A change in this size means that
    // older saved records no longer fit.
    EXPECT_EQ(saved.GetSize(), 4u + 3 * 8u);
    // The new clock has a counter unrelated to the saved one, as after restarting the program.
    // Times must continue from the record and not from the difference between counters.
    uint64_t later = 99999;
    CTimeMan restored(std::make_unique<CFakeClock>(&later));
    saved.Seek(0, 0);
    ASSERT_TRUE(restored.Deserialize(saved));
    EXPECT_EQ(restored.GetFrameCount(), 3u);
    later += 7000;
    // The counter has moved by 7000, seven seconds, but the first tick after loading only sets the
    // starting point.
    restored.Tick();
    EXPECT_EQ(restored.GetRealDelta(), 0.0) << "the gap after a load does not count";
    EXPECT_DOUBLE_EQ(restored.GetRealTime(), 1.25);
}

TEST(Application, InitCreatesManagersAndDestroysThemAgain)
{
    {
        // Both start values are given in the configuration; the GUI is chosen over the level.
        CAppFixture app("<ROOT><CONFIG start_level='intro' start_GUI='menu'/></ROOT>");
        ASSERT_TRUE(app.Init());
        EXPECT_NE(CConfigMan::Instance(), nullptr);
        EXPECT_NE(CTimeMan::Instance(), nullptr);
        EXPECT_NE(CInput::Instance(), nullptr);
        EXPECT_EQ(app.application->GetStartMode(), CApplication::StartGUI);
        EXPECT_EQ(app.application->GetStartName(), "menu");
    }
    // The fixture went out of scope just above, so the instance pointers must be null again; the
    // second application below relies on that.
    EXPECT_EQ(CConfigMan::Instance(), nullptr);
    EXPECT_EQ(CTimeMan::Instance(), nullptr);
    EXPECT_EQ(CApplication::Instance(), nullptr);

    // A start target on the command line is used in place of the one from the configuration.
    CAppFixture withArgument("<ROOT><CONFIG start_level='intro'/></ROOT>", {"q", "location=hall"});
    ASSERT_TRUE(withArgument.Init());
    EXPECT_EQ(withArgument.application->GetStartMode(), CApplication::StartLocation);
    EXPECT_EQ(withArgument.application->GetStartName(), "hall");
}

TEST(Application, InitFailsCleanlyWithoutDocumentsFolder)
{
    Engine::Test::CPanicCapture panics;
    Engine::Test::CTempDir dir;
    dir.Write("app/config.xml", "<ROOT/>");
    // An empty documents path makes the documents source fail. Init must then return false, report
    // it and leave no configuration manager behind.
    CApplication application({"q"}, std::make_unique<Engine::Test::CFakePlatform>(dir / "app", ""));
    EXPECT_FALSE(application.Init());
    EXPECT_TRUE(panics.Has("Error creating documents source"));
    EXPECT_EQ(CConfigMan::Instance(), nullptr);
}

namespace
{

// Order in which managers are made and destroyed, shared by all CLoggedManager classes.
std::vector<std::string> gLifeLog;

// The number makes each manager a class of its own and so gives each its own singleton instance;
// one class used four times would share a single one. iOk decides what Init returns.
template <int N> struct CLoggedManager : CSingletonOf<CLoggedManager<N>>
{
    bool ok;
    explicit CLoggedManager(bool iOk) : ok(iOk) { gLifeLog.push_back("make " + std::to_string(N)); }
    ~CLoggedManager() override { gLifeLog.push_back("end " + std::to_string(N)); }
    bool Init() override { return ok; }
};

struct CFailingApplication : CApplication
{
    using CApplication::CApplication;
    // The chain stops at the first false, so the third manager fails its Init and the fourth is
    // not even constructed.
    bool CreateManagers() override
    {
        return CreateManager(std::make_unique<CLoggedManager<1>>(true)) &&
               CreateManager(std::make_unique<CLoggedManager<2>>(true)) &&
               CreateManager(std::make_unique<CLoggedManager<3>>(false)) &&
               CreateManager(std::make_unique<CLoggedManager<4>>(true));
    }
};

} // namespace

TEST(Application, FailedManagerTakesDownWhatWasMadeInReverse)
{
    Engine::Test::CTempDir dir;
    std::filesystem::create_directories(dir / "data");
    // The log is global and keeps its entries between runs of the test in one process.
    gLifeLog.clear();
    {
        CFailingApplication application(
            {"q"}, std::make_unique<Engine::Test::CFakePlatform>(dir / "app", dir / "data"));
        EXPECT_FALSE(application.Init());
        // The failed manager was already constructed, so it is destroyed too, as the first one,
        // and the others follow in reverse order of making.
        EXPECT_EQ(gLifeLog,
                  (std::vector<std::string>{"make 1", "make 2", "make 3", "end 3", "end 2", "end 1"}));
        EXPECT_EQ(CLoggedManager<1>::Instance(), nullptr);
    }
    // Read after the application itself is destroyed: its destructor must find nothing left to
    // take down.
    EXPECT_EQ(gLifeLog.size(), 6u) << "nothing is destroyed twice";
}

namespace
{
// A task that writes each call into a list owned by the test. The list has to be declared before
// the application, because shutting down still calls Finish on the task.
struct CRecordingTask : CApplicationTask
{
    std::vector<std::string>* log;
    bool canClose;
    CRecordingTask(std::vector<std::string>* iLog, bool iCanClose) : log(iLog), canClose(iCanClose) {}
    void Start() override { log->push_back("start"); }
    void Finish() override { log->push_back("finish"); }
    bool CanClose() override { return canClose; }
    void OnActivationChanged() override { log->push_back("activation"); }
    void OnPauseChanged() override { log->push_back("pause"); }
    bool Frame(const std::vector<CInputEvent>& iEvents) override
    {
        // Logs how many input events were handed over, so tests see both that the frame ran and
        // what it received.
        log->push_back("frame " + std::to_string(iEvents.size()));
        return true;
    }
};
} // namespace

TEST(Application, CloseRequestMatrix)
{
    // One close request: whether the current task allows it, the on_exit text and whether that
    // hook succeeds, against whether the platform is told to quit and how many hooks ran.
    struct Case
    {
        bool taskCanClose;
        std::string onExit;
        bool hookSucceeds;
        bool quits;
        size_t hooksRun;
    } cases[] = {
        {false, "quit()", true, false, 0}, // logos showing: closing does nothing
        {true, "", true, true, 0},         // no hook: quit
        {true, "quit()", true, false, 1},  // the hook decides
        {true, "broken(", false, true, 1}, // the hook failed: quit anyway
    };
    for (const Case& c : cases)
    {
        std::vector<std::string> log;
        CAppFixture app;
        app.application->SetQueueDefaultTasks(false);
        ASSERT_TRUE(app.Init());
        app.application->QueueTask(std::make_unique<CRecordingTask>(&log, c.taskCanClose));
        // One pass makes the queued task the current one; before that its CanClose would not be
        // the one asked.
        app.application->Frame();
        app.application->GetHook("on_exit")->StoreValue(c.onExit);
        // The fixture's hook runner returns this, which stands in for the script's success or
        // failure.
        app.hookResult = c.hookSucceeds;
        CWindowMessage close;
        close.type = CWindowMessage::Close;
        // The message counts as handled in every case, even when nothing closes, so the window is
        // not closed by default behind the application's back.
        EXPECT_TRUE(app.application->HandleWindowMessage(close));
        EXPECT_EQ(app.platform->quitCount, c.quits ? 1 : 0) << c.onExit;
        EXPECT_EQ(app.hooks.size(), c.hooksRun) << c.onExit;
    }
}

TEST(Application, WindowMessagesBecomeEventsAndAreNeverDropped)
{
    CAppFixture app;
    app.application->SetQueueDefaultTasks(false);
    ASSERT_TRUE(app.Init());
    auto message = [](CWindowMessage::Type iType, int iX = 0, int iY = 0, uint32_t iButton = 0, int iKey = 0)
    {
        CWindowMessage m;
        m.type = iType;
        m.x = iX;
        m.y = iY;
        m.button = iButton;
        m.key = iKey;
        return m;
    };
    app.platform->messages = {
        message(CWindowMessage::MouseMove, 10, 20), message(CWindowMessage::ButtonDown, 11, 21, 2),
        message(CWindowMessage::KeyDown, 0, 0, 0, 42), message(CWindowMessage::MouseMove, 12, 22),
        message(CWindowMessage::MouseLeave)};
    // Pumping turns messages into pending events but does not apply them; that waits for Frame.
    app.platform->PumpMessages(*app.application);
    const std::vector<CInputEvent>& events = app.application->GetPendingEvents();
    std::vector<int> types;
    for (const CInputEvent& event : events)
        types.push_back(event.type);
    // Five messages give six events, because the first move is preceded by an enter event: enter
    // 4, move 3, button 1, key 6, move 3, leave 5. Their order must match that of the messages.
    EXPECT_EQ(types, (std::vector<int>{4, 3, 1, 6, 3, 5})) << "the first move brings the enter event";
    EXPECT_EQ(events[2].button, 2u);
    EXPECT_EQ(events[1].button, 1u) << "non-button events carry button 1";

    // Events that come while a frame runs (no pump) are kept for the next frame.
    CWindowMessage key = message(CWindowMessage::KeyDown, 0, 0, 0, 50);
    app.application->HandleWindowMessage(key);
    app.application->Frame();
    // One frame takes both the pumped events and the one handed over directly, as the two held
    // keys show.
    EXPECT_TRUE(app.application->GetPendingEvents().empty());
    EXPECT_TRUE(CInput::Instance()->IsKeyHeld(42));
    EXPECT_TRUE(CInput::Instance()->IsKeyHeld(50));
    EXPECT_EQ(CInput::Instance()->GetButtons(), 2u);
    // Set by the last move; the leave event after it does not reset the position.
    EXPECT_EQ(CInput::Instance()->GetMouseX(), 12);
    EXPECT_FALSE(CInput::Instance()->IsMouseInside());
}

// Walks one running application through losing and regaining focus mixed with pauses by script,
// and checks the state and the hooks after each step.
TEST(Application, PauseAndActivationSequence)
{
    CAppFixture app;
    app.application->GetHook("on_paused")->StoreValue("paused");
    app.application->GetHook("on_activated")->StoreValue("activated");
    ASSERT_TRUE(app.Init());
    app.application->SetFrameLimit(1);
    CTimeMan* time = CTimeMan::Instance();
    // Init alone does not start the game, so time is still paused.
    EXPECT_TRUE(time->IsActualPaused());

    app.application->SetFrameLimit(2);
    app.application->Run(); // the logo task ends at once without logos; the main task starts
    app.application->SetFrameLimit(1);
    app.application->GetHook("on_paused")->StoreValue("paused");
    app.application->GetHook("on_activated")->StoreValue("activated");
    EXPECT_FALSE(time->IsActualPaused());

    CInputEvent press;
    press.type = CInputEvent::ButtonDown;
    press.button = 2;
    // A button held down before focus is lost, so that the first step can show it being released.
    CInput::Instance()->ApplyEvent(press);

    // One action with the state and hooks expected after it. Steps build on each other: the script
    // pause set in the second step is what keeps the game paused in the third, so their order
    // matters.
    struct Step
    {
        const char* what;
        std::function<void()> act;
        bool actualPaused;
        // Separate from the pause: the game is actually paused while it is inactive or a script
        // has paused it, so regaining focus clears this flag but may leave the other set.
        bool inactive;
        std::vector<std::string> hooks;
    } steps[] = {
        {"focus lost",
         [&]
         {
             // The window only reports a new state; the application notices it during a pass of
             // Run, and a further pass is then run while inactive.
             app.platform->foreground = false;
             app.application->SetFrameLimit(2);
             app.application->Run();
             app.application->SetFrameLimit(1);
         },
         true,
         true,
         {"paused", "activated"}},
        {"script pauses while inactive", [&] { app.application->SetPaused(true); }, true, true, {}},
        {"focus back, script pause stays",
         [&]
         {
             app.platform->foreground = true;
             app.application->Run();
         },
         true,
         false,
         {"activated"}},
        {"script resumes", [&] { app.application->SetPaused(false); }, false, false, {"paused"}},
        {"script pauses while active", [&] { app.application->SetPaused(true); }, true, false, {"paused"}},
        {"script resumes again", [&] { app.application->SetPaused(false); }, false, false, {"paused"}},
    };
    for (Step& step : steps)
    {
        // Emptied before each action so that the list holds just this step's hooks. on_paused runs
        // when the actual pause changes in either direction, and so not when a script pauses a
        // game already paused by lost focus.
        app.hooks.clear();
        step.act();
        EXPECT_EQ(time->IsActualPaused(), step.actualPaused) << step.what;
        EXPECT_EQ(time->IsInactive(), step.inactive) << step.what;
        EXPECT_EQ(app.hooks, step.hooks) << step.what;
        if (std::string(step.what) == "focus lost")
        {
            EXPECT_EQ(CInput::Instance()->GetButtons(), 0u) << "held buttons are let go";
            EXPECT_EQ(app.platform->slept, 50u) << "an inactive pass sleeps";
        }
    }
}

TEST(Application, GameStartedInTheBackgroundStartsPaused)
{
    CAppFixture app;
    ASSERT_TRUE(app.Init());
    // Set before the first pass, so the game has not had the focus when the main task starts in
    // the second one.
    app.platform->foreground = false;
    app.application->SetFrameLimit(2);
    app.application->Run();
    EXPECT_TRUE(CTimeMan::Instance()->IsActualPaused());
    EXPECT_FALSE(app.application->IsActive());
}

// Lets the focus arrive at different passes during start-up and checks that on_load comes first
// and that a window focused before the game starts causes no pause hooks.
TEST(Application, StartUpFocusRunsPauseHooksOnlyAfterOnLoad)
{
    // Without logos the logo task ends in the second pass, where the main task starts.
    struct Case
    {
        const char* what;
        // With 3 the game starts unfocused in pass 2, which gives one pair of pause hooks after
        // "load", and the focus in pass 3 gives a second pair. 1000 lies far beyond the five
        // passes run.
        int focusedFromPump; // the window has the focus once this many passes have pumped
        bool paused;
        std::vector<std::string> hooks;
    } cases[] = {
        {"focused from the start", 0, false, {"load"}},
        {"focus arrives before the game starts", 2, false, {"load"}},
        {"focus arrives after the game started",
         3,
         false,
         {"load", "paused", "activated", "paused", "activated"}},
        {"never focused", 1000, true, {"load", "paused", "activated"}},
    };
    for (const Case& c : cases)
    {
        CAppFixture app;
        ASSERT_TRUE(app.Init());
        app.application->GetHook("on_load")->StoreValue("load");
        app.application->GetHook("on_paused")->StoreValue("paused");
        app.application->GetHook("on_activated")->StoreValue("activated");
        Engine::Test::CFakePlatform* platform = app.platform;
        int from = c.focusedFromPump;
        // Captures copies and not references. The platform counts its own pumps, so the focus
        // depends on the pass and not on real time.
        platform->foregroundSource = [platform, from] { return platform->pumps >= from; };
        // Five passes cover the start in the second, the latest focus in the third and two more in
        // which no further hook may appear.
        app.application->SetFrameLimit(5);
        app.application->Run();
        EXPECT_EQ(app.hooks, c.hooks) << c.what;
        EXPECT_EQ(CTimeMan::Instance()->IsActualPaused(), c.paused) << c.what;
        EXPECT_EQ(app.application->IsActive(), !c.paused) << c.what;
    }
}

TEST(Application, TaskStackRunsTasksInTurn)
{
    std::vector<std::string> log;
    CAppFixture app;
    app.application->SetQueueDefaultTasks(false);
    ASSERT_TRUE(app.Init());
    app.application->QueueTask(std::make_unique<CRecordingTask>(&log, true));
    // The first pass only starts the task; the second gives it its first frame, with no events.
    EXPECT_TRUE(app.application->Frame());
    EXPECT_TRUE(app.application->Frame());
    EXPECT_EQ(log, (std::vector<std::string>{"start", "frame 0"})) << "a task's first frame is the next pass";
    app.application->GetHook("on_finish")->StoreValue("finish hook");
    // Shutdown finishes the running task and runs on_finish. After that Frame returns false, which
    // tells the caller that there is nothing left to run.
    app.application->Shutdown();
    EXPECT_EQ(log.back(), "finish");
    EXPECT_EQ(app.hooks, std::vector<std::string>{"finish hook"});
    EXPECT_FALSE(app.application->Frame());
}

// Checks values from the configuration file against the defaults. A file that is not XML gives the
// same result as one with no settings at all.
TEST(ConfigMan, ReadsConfigAndDefaults)
{
    struct Case
    {
        std::string config;
        // A given path has its backslashes turned into slashes and a final slash added. An empty
        // path stays empty, which differs from leaving the attribute out: that gives the
        // application folder.
        std::u16string assetsSuffix; // after the application folder, or the whole value after "="
        int32_t xres;
        bool fullscreen;
    } cases[] = {
        {"<R><SETTINGS xres='800' fullscreen='0'/></R>", u"", 800, false},
        {"<R><CONFIG assets_path='C:\\games\\q'/></R>", u"=C:/games/q/", 1024, true},
        {"<R><CONFIG assets_path=''/></R>", u"=", 1024, true},
        {"not xml", u"", 1024, true},
    };
    for (const Case& c : cases)
    {
        Engine::Test::CTempDir dir;
        dir.Write("config.xml", c.config);
        CFileSystemSource source(ToWide(dir.Path()));
        CConfigMan config(&source);
        // rfind with position 0 looks at the start alone, so this asks whether the text begins
        // with "=". If so, the rest is the whole expected path; otherwise it is added to the
        // source's root.
        std::u16string expected =
            c.assetsSuffix.rfind(u"=", 0) == 0 ? c.assetsSuffix.substr(1) : source.GetRoot() + c.assetsSuffix;
        EXPECT_EQ(config.assetsPath.GetValue(), expected) << c.config;
        EXPECT_EQ(config.GetDefaultSettings().xres.GetValue(), c.xres) << c.config;
        EXPECT_EQ(config.GetCurrentSettings().fullscreen.GetValue(), c.fullscreen) << c.config;
        EXPECT_EQ(config.personalFolderName.GetValue(), u"Larkspindle");
        EXPECT_FLOAT_EQ(config.logoDuration.GetValue(), 2.0f);
    }
}

TEST(Settings, WriteAndReadBack)
{
    CSettings defaults;
    auto stream = defaults.WriteSettingsStream();
    // Values equal to their defaults are not written, so unchanged settings give an empty element.
    // The text is built with its length because the stream's data need not end in a null
    // character.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(stream->GetData()), stream->GetSize()), "<SETTINGS/>");

    CSettings changed;
    changed.xres.StoreValue(1280);
    changed.soundVolume.StoreValue(0.5f);
    auto written = changed.WriteSettingsStream();
    CSettings back;
    // Set to a value that is neither the default nor in the file, so the check below can tell a
    // reset to the default from a value left alone.
    back.musicVolume.StoreValue(0.1f);
    written->Seek(0, 0);
    ASSERT_TRUE(back.ReadSettingsStream(*written));
    EXPECT_EQ(back.xres.GetValue(), 1280);
    EXPECT_FLOAT_EQ(back.soundVolume.GetValue(), 0.5f);
    EXPECT_FLOAT_EQ(back.musicVolume.GetValue(), 1.0f) << "values not in the file are the defaults";

    // Nine bytes of a tag that is not closed, which cannot be parsed.
    CMemoryStream broken(0, "<SETTINGS", 9);
    EXPECT_FALSE(back.ReadSettingsStream(broken));
    // A failed read also resets: the 1280 from the good file is gone and the default 1024 is back,
    // so callers may go on with the settings after a false result.
    EXPECT_EQ(back.xres.GetValue(), 1024);
}
