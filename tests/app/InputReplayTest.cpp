/*
 * Checks scripted input, given as text lines of a frame number, an event and its arguments. Parse
 * turns the lines into window messages, and Deliver passes those of one frame to a handler, here a
 * recorder that writes them down as short strings. Broken lines are compared by their full error
 * text. The last test sends a replay through the application's run loop and looks at the resulting
 * state of CInput instead of a recorder.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/InputReplay.h"
#include "input/Input.h"
#include "support/FakePlatform.h"

using namespace Engine;

namespace
{
// Writes a message as its name plus the fields its type uses: button 2 pressed at 11,21 becomes
// "down 2 11,21".
struct CRecorder : IWindowMessageHandler
{
    std::vector<std::string> log;
    bool HandleWindowMessage(const CWindowMessage& iMessage) override
    {
        // Indexed by the numeric message type, so the order must follow the enum in
        // CWindowMessage.
        static const char* names[] = {"close", "keydown", "keyup", "char", "max",
                                      "move",  "down",    "up",    "leave"};
        std::string entry = names[iMessage.type];
        if (iMessage.type == CWindowMessage::MouseMove || iMessage.type == CWindowMessage::ButtonDown ||
            iMessage.type == CWindowMessage::ButtonUp)
            entry += " " + std::to_string(iMessage.button) + " " + std::to_string(iMessage.x) + "," +
                     std::to_string(iMessage.y);
        if (iMessage.type == CWindowMessage::KeyDown || iMessage.type == CWindowMessage::KeyUp)
            entry += " " + std::to_string(iMessage.key);
        if (iMessage.type == CWindowMessage::Character)
            entry += " " + std::to_string(iMessage.character);
        log.push_back(entry);
        return true;
    }
};
} // namespace

TEST(InputReplay, ParsesEventsPerFrame)
{
    Engine::Test::CFakePlatform platform("/tmp", "/tmp");
    CInputReplay replay;
    std::string error;
    // Besides the events this mixes in a comment, an empty line, a Windows line end, leading
    // blanks, a key name with a space in it and a negative coordinate.
    ASSERT_TRUE(replay.Parse("# a comment\n"
                             "\n"
                             "3 move 10 20\n"
                             "3 click left 11 21\r\n"
                             "  5 keydown Left Shift\n"
                             "5 keyup M\n"
                             "5 down right -4 7\n"
                             "7 text h\xC3\xA9\xF0\x9F\x98\x80\n",
                             "input.txt", platform, error))
        << error;
    EXPECT_EQ(replay.GetLastFrame(), 7u);
    CRecorder recorder;
    // Runs one frame past the last event, so that frames without events and frames after the end
    // are seen to deliver nothing.
    for (uint32_t frame = 1; frame <= 8; ++frame)
    {
        recorder.log.push_back("frame " + std::to_string(frame));
        replay.Deliver(frame, recorder);
    }
    // A click becomes a press and a release in the same frame. Text arrives as UTF-16 units: the
    // two bytes C3 A9 give 233, and the four-byte character, U+1F600, gives the surrogate pair
    // 55357 and 56832.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{
                                "frame 1", "frame 2", "frame 3", "move 0 10,20", "down 2 11,21", "up 2 11,21",
                                "frame 4", "frame 5", "keydown 42", "keyup 50", "down 8 -4,7", "frame 6",
                                "frame 7", "char 104", "char 233", "char 55357", "char 56832", "frame 8"}));
}

TEST(InputReplay, MalformedLinesNameFileAndLine)
{
    Engine::Test::CFakePlatform platform("/tmp", "/tmp");
    struct Case
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"x move 1 2", "in.txt:1: the frame must be a whole number from 1, not 'x'"},
        {"\n0 move 1 2", "in.txt:2: the frame must be a whole number from 1, not '0'"},
        {"1", "in.txt:1: an event is missing after the frame"},
        {"1 move 1", "in.txt:1: 'move' takes X Y"},
        {"1 move 1 2 3", "in.txt:1: 'move' takes X Y"},
        {"1 click both 1 2", "in.txt:1: 'click' takes a button: left, middle or right"},
        {"1 down left 1 y", "in.txt:1: 'down' takes BUTTON X Y"},
        {"1 keydown", "in.txt:1: 'keydown' takes a key name"},
        {"1 keydown NoSuchKey", "in.txt:1: unknown key name 'NoSuchKey'"},
        {"1 text", "in.txt:1: 'text' takes the text to type"},
        {"# ok\n2 jump", "in.txt:2: unknown event 'jump' (move, down, up, click, keydown, keyup, text)"},
    };
    for (const Case& c : cases)
    {
        CInputReplay replay;
        std::string error;
        EXPECT_FALSE(replay.Parse(c.text, "in.txt", platform, error)) << c.text;
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(replay.GetLastFrame(), 0u) << "a failed file plays nothing";
    }
    // Lines of nothing but white space of any kind are blank, not a frame without a number.
    for (const char* blank : {"\v", "\f", "\r\r", " \v\t\f ", "\v# note"})
    {
        CInputReplay replay;
        std::string error;
        EXPECT_TRUE(replay.Parse(std::string(blank) + "\n2 move 1 2\n", "in.txt", platform, error)) << error;
        // The event stands on the second line, so frame 2 shows that reading went on past the
        // blank one.
        EXPECT_EQ(replay.GetLastFrame(), 2u);
    }
    CInputReplay missing;
    std::string error;
    // The error carries no line number, since no line was read.
    EXPECT_FALSE(missing.Load("/nonexistent-dir/in.txt", platform, error));
    EXPECT_EQ(error, "/nonexistent-dir/in.txt: cannot be opened");
}

TEST(InputReplay, RunLoopDeliversAtTheNumberedFrame)
{
    Engine::Test::CAppFixture app;
    ASSERT_TRUE(app.Init());
    auto replay = std::make_unique<CInputReplay>();
    std::string error;
    ASSERT_TRUE(replay->Parse("2 down left 30 40\n4 keydown Escape\n", "in", *app.platform, error));
    app.application->SetInputReplay(std::move(replay));
    // The run ends after frame 2, so the event of frame 2 must arrive while the keydown of frame 4
    // must not.
    app.application->SetFrameLimit(2);
    app.application->Run();
    // 2 is the left button, the same number the recorder shows for a left click.
    EXPECT_EQ(CInput::Instance()->GetButtons(), 2u);
    EXPECT_EQ(CInput::Instance()->GetMouseX(), 30);
    // 1 is the scan code of Escape, whose keydown was still waiting when the run ended.
    EXPECT_FALSE(CInput::Instance()->IsKeyHeld(1));
}
