/*
 * Checks how the game manager hands input to its chain of handlers, and when keys held together
 * with Shift run an application hook instead. Two recording handlers and a logging hook runner
 * write to one shared log, so a test reads from it what ran and in which order. Chords depend on
 * the keys held in the global CInput, which a test fills before it calls the game manager
 * directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "game/GameMan.h"
#include "input/Input.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

using namespace Engine;

namespace
{

// Notes every call it gets as "<name>:<operation>[:<argument>]" and answers with its own setting.
struct CRecordingHandler : IInputHandler
{
    CRecordingHandler(std::string iName, std::vector<std::string>& iLog) : name(std::move(iName)), log(iLog)
    {
    }
    bool Note(const std::string& iOperation)
    {
        // Logged before answering, so a handler that declines still shows that it was asked.
        log.push_back(name + ":" + iOperation);
        return consumes;
    }
    bool OnClick(uint32_t iButton) override { return Note("click:" + std::to_string(iButton)); }
    bool OnMouseDown(uint32_t iButton) override { return Note("down:" + std::to_string(iButton)); }
    bool OnMouseUp(uint32_t iButton) override { return Note("up:" + std::to_string(iButton)); }
    bool OnMouseMove() override { return Note("move"); }
    bool OnMouseEnter() override { return Note("enter"); }
    bool OnMouseLeave() override { return Note("leave"); }
    bool OnKeyDown(int32_t iKey) override { return Note("keydown:" + std::to_string(iKey)); }
    bool OnKeyUp(int32_t iKey) override { return Note("keyup:" + std::to_string(iKey)); }
    // The character is logged as its number: u'x' gives "char:120".
    bool OnChar(char16_t iCharacter) override { return Note("char:" + std::to_string(int(iCharacter))); }

    std::string name;
    std::vector<std::string>& log;
    bool consumes = false;
};

class GameManTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mApplication = std::make_unique<CApplication>(
            std::vector<std::string>{"q"},
            std::make_unique<Engine::Test::CFakePlatform>(mDir / "app", mDir / "data"));
        // The runner logs the hook's text instead of executing it, so texts such as "m()" need no
        // script behind them.
        mApplication->SetHookRunner(
            [this](const std::string& iText)
            {
                mLog.push_back("hook:" + iText);
                return true;
            });
        CInput::SetInstance(&mInput);
    }

    void TearDown() override
    {
        CInput::SetInstance(nullptr);
        // The hook runner captures the fixture and writes to mLog. Members are destroyed in
        // reverse order, mLog before mApplication, so the application is released here while the
        // log still exists.
        mApplication.reset();
    }

    // Changes only the held state in mInput and sends nothing to mGame, so a test makes the
    // OnKeyDown call itself. Keys held this way add up until the test ends.
    void Hold(int32_t iKey)
    {
        CInputEvent event;
        event.type = CInputEvent::KeyDown;
        event.key = iKey;
        mInput.ApplyEvent(event);
    }

    void SetHook(const char* iName, const std::string& iText)
    {
        mApplication->GetHook(iName)->SetValue(iText);
    }

    Engine::Test::CTempDir mDir;
    std::unique_ptr<CApplication> mApplication;
    CInput mInput;
    // Declared before the two handlers, which bind a reference to it and must not outlive it.
    std::vector<std::string> mLog;
    CRecordingHandler mGUI{"gui", mLog};
    CRecordingHandler mLevel{"level", mLog};
    CGameMan mGame{{&mGUI, &mLevel}};
};

TEST_F(GameManTest, EveryOperationGoesToTheGUIFirstAndStopsWhereItIsTaken)
{
    struct Case
    {
        std::function<bool(IInputHandler&)> call;
        std::string operation;
    };
    const Case cases[] = {
        {[](IInputHandler& h) { return h.OnClick(2); }, "click:2"},
        {[](IInputHandler& h) { return h.OnMouseDown(8); }, "down:8"},
        {[](IInputHandler& h) { return h.OnMouseUp(4); }, "up:4"},
        {[](IInputHandler& h) { return h.OnMouseMove(); }, "move"},
        {[](IInputHandler& h) { return h.OnMouseEnter(); }, "enter"},
        {[](IInputHandler& h) { return h.OnMouseLeave(); }, "leave"},
        {[](IInputHandler& h) { return h.OnKeyDown(28); }, "keydown:28"},
        {[](IInputHandler& h) { return h.OnKeyUp(1); }, "keyup:1"},
        {[](IInputHandler& h) { return h.OnChar(u'x'); }, "char:120"},
    };
    for (const Case& c : cases)
    {
        mGUI.consumes = true;
        mLog.clear();
        EXPECT_TRUE(c.call(mGame));
        EXPECT_EQ(mLog, std::vector<std::string>{"gui:" + c.operation});

        mGUI.consumes = false;
        mLevel.consumes = false;
        mLog.clear();
        EXPECT_FALSE(c.call(mGame));
        EXPECT_EQ(mLog, (std::vector<std::string>{"gui:" + c.operation, "level:" + c.operation}));

        // Only the answer matters in this round: the GUI declines, the level takes the call, and
        // the chain reports it as taken. The next case clears the log.
        mLevel.consumes = true;
        EXPECT_TRUE(c.call(mGame)) << c.operation;
        mLevel.consumes = false;
    }
}

TEST_F(GameManTest, ShiftMWithAnEmptyHookPassesTheKeyOn)
{
    // The chord is complete, but on_shift_m has no text, so M (50) goes the normal way through
    // both handlers.
    Hold(CInput::KeyShift);
    Hold(CInput::KeyM);
    EXPECT_FALSE(mGame.OnKeyDown(CInput::KeyM));
    EXPECT_EQ(mLog, (std::vector<std::string>{"gui:keydown:50", "level:keydown:50"}));
}

TEST_F(GameManTest, ChordsRunTheirHooksFromTheHeldKeys)
{
    SetHook("on_shift_m", "m()");
    SetHook("on_shift_h", "h()");

    // Shift alone is no chord.
    Hold(CInput::KeyShift);
    EXPECT_FALSE(mGame.OnKeyDown(CInput::KeyShift));
    EXPECT_EQ(mLog, (std::vector<std::string>{"gui:keydown:42", "level:keydown:42"}));

    // Any key while Shift and H are held runs on_shift_h and goes no further.
    Hold(CInput::KeyH);
    mLog.clear();
    EXPECT_TRUE(mGame.OnKeyDown(CInput::KeyEnter));
    EXPECT_EQ(mLog, std::vector<std::string>{"hook:h()"});

    // With H still held, M wins.
    Hold(CInput::KeyM);
    mLog.clear();
    EXPECT_TRUE(mGame.OnKeyDown(CInput::KeyM));
    EXPECT_EQ(mLog, std::vector<std::string>{"hook:m()"});

    // Key releases never look at chords.
    mLog.clear();
    // Shift, H and M are all still held and both hooks have texts, yet the release reaches the
    // handlers and no hook runs.
    EXPECT_FALSE(mGame.OnKeyUp(CInput::KeyM));
    EXPECT_EQ(mLog, (std::vector<std::string>{"gui:keyup:50", "level:keyup:50"}));
}

} // namespace
