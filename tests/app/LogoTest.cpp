/*
 * Tests the start-up logos from their timing up to their place in the task queue. A player is
 * filled by hand or by LoadLogos; Update then takes the current time, moves to the next logo when
 * one is over and sets the alpha, while Skip leaves a request that the next Update carries out.
 * The task tests run a player inside the application in front of a second task and check which
 * input events that second task gets to see.
 */
#include <gtest/gtest.h>

#include "AppFixture.h"
#include "app/LogoApplicationTask.h"
#include "app/LogoPlayer.h"
#include "platform/TextConversion.h"
#include "render/FakeRenderDevice.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/FileSystemSource.h"
#include "support/PanicCapture.h"

using namespace Engine;

namespace
{
// The logos have no picture behind them, which is enough for tests of index and alpha.
std::unique_ptr<CLogoPlayer> PlayerWith(int iLogos, float iDuration, float iFade)
{
    auto player = std::make_unique<CLogoPlayer>(iDuration, iFade);
    for (int i = 0; i < iLogos; ++i)
        player->AddLogo(std::make_unique<CLogoPicture>(nullptr));
    return player;
}
} // namespace

TEST(LogoPlayer, FadeTable)
{
    // Times are absolute. A logo starts at the Update that first shows it: the second one starts
    // at 2.25, not at 2.0, so at 2.75 its alpha is 0.5. At 3.5 it is 1.25 seconds old with 0.75
    // left, which with a fade of 1 gives 0.75.
    struct Step
    {
        float time;
        bool running;
        int index;
        float alpha;
    };
    struct Case
    {
        const char* what;
        float duration, fade;
        std::vector<Step> steps;
    } cases[] = {
        {"fade 1.5 of 2 is cut to 1",
         2.0f,
         1.5f,
         {{0.0f, true, 0, 0.0f},
          {0.5f, true, 0, 0.5f},
          {1.0f, true, 0, 1.0f},
          {1.5f, true, 0, 0.5f},
          {1.75f, true, 0, 0.25f},
          {2.25f, true, 1, 0.0f},
          {2.75f, true, 1, 0.5f},
          {3.5f, true, 1, 0.75f},
          {4.5f, false, 2, 0.0f}}},
        {"no fade switches hard",
         1.0f,
         0.0f,
         {{0.0f, true, 0, 1.0f}, {0.9f, true, 0, 1.0f}, {1.1f, true, 1, 1.0f}}},
    };
    for (const Case& c : cases)
    {
        auto player = PlayerWith(2, c.duration, c.fade);
        for (const Step& step : c.steps)
        {
            // Update comes first, since index and alpha describe the state it leaves behind.
            EXPECT_EQ(player->Update(step.time), step.running) << c.what << " at " << step.time;
            EXPECT_EQ(player->GetIndex(), step.index) << c.what << " at " << step.time;
            // The row at 4.5 asks after the end, when index 2 is past both logos, so GetCurrent
            // must still return an object there, with alpha 0.
            EXPECT_NEAR(player->GetCurrent()->GetAlpha(), step.alpha, 1e-5) << c.what << " at " << step.time;
        }
    }
}

TEST(LogoPlayer, PressStartsTheNextLogoAtAlphaZero)
{
    auto player = PlayerWith(2, 2.0f, 1.0f);
    // The first Update sets the start, so the clock need not begin at 0; at 10.4 the first logo
    // has reached alpha 0.4.
    ASSERT_TRUE(player->Update(10.0f));
    ASSERT_TRUE(player->Update(10.4f));
    player->Skip();
    // The skip takes effect here: the second logo starts at 10.5 with alpha 0 and does not carry
    // on from 0.4.
    ASSERT_TRUE(player->Update(10.5f));
    EXPECT_EQ(player->GetIndex(), 1);
    EXPECT_EQ(player->GetCurrent()->GetAlpha(), 0.0f);
    // The comma operator runs Update before the alpha is read: 11.0 is 0.5 seconds after the start
    // at 10.5.
    EXPECT_NEAR((player->Update(11.0f), player->GetCurrent()->GetAlpha()), 0.5f, 1e-5);
    player->Skip();
    EXPECT_FALSE(player->Update(11.1f)) << "skipping the last logo ends the player";
}

TEST(LogoPlayer, LoadsPngAndJpgInCodeUnitOrder)
{
    Engine::Test::CTempDir dir;
    CPictureLoader loader;
    // The instance is global while the loader is local, so it has to be set back to null before
    // the test returns.
    CPictureLoader::SetInstance(&loader);
    CBitmap pixel(2, 2);
    // These files all hold valid PNG data, so logo.PNG and notes.txt can be left out only because
    // of their names; broken.png has a fitting name and fails by its content.
    for (const char* name : {"02.png", "01.png", "Zeta.png", "alpha.png", "logo.PNG", "notes.txt"})
        ASSERT_TRUE(loader.SavePng(pixel, dir / name));
    dir.Write("broken.png", "not a picture");
    CFileSystemSource source(ToWide(dir.Path()));
    CLogoPlayer player(2.0f, 0.5f);
    EXPECT_TRUE(player.LoadLogos(source));
    EXPECT_EQ(player.GetLogoCount(), 4u) << "01, 02, Zeta, alpha; logo.PNG and the broken file are left out";

    Engine::Test::CTempDir empty;
    CFileSystemSource none(ToWide(empty.Path()));
    CLogoPlayer nothing(2.0f, 0.5f);
    // The result tells whether there is any logo to show, so an empty folder gives false.
    EXPECT_FALSE(nothing.LoadLogos(none));
    CPictureLoader::SetInstance(nullptr);
}

TEST(LogoPlayer, PictureLargerThanTheDeviceTakesIsRefusedLikeATexture)
{
    Engine::Test::CTempDir dir;
    CPictureLoader loader;
    CPictureLoader::SetInstance(&loader);
    Engine::Test::CFakeRenderer renderer(1024, 768);
    ASSERT_TRUE(renderer.Initialised());
    const int32_t limit = renderer->GetMaxTextureSize();
    // One pixel too wide, while the next picture is exactly as wide as the limit and must be
    // accepted.
    ASSERT_TRUE(loader.SavePng(CBitmap(limit + 1, 1), dir / "01.png"));
    ASSERT_TRUE(loader.SavePng(CBitmap(limit, 2), dir / "02.png"));
    CFileSystemSource source(ToWide(dir.Path()));
    Engine::Test::CPanicCapture panics;
    CLogoPlayer player(2.0f, 0.5f);
    EXPECT_TRUE(player.LoadLogos(source));
    EXPECT_EQ(player.GetLogoCount(), 1u) << "only the picture the device can hold";
    // Comparing the whole list also shows that the picture at the limit raises no message.
    EXPECT_EQ(panics.Messages(), std::vector<std::string>{"Picture 01.png is " + std::to_string(limit + 1) +
                                                          " x 1, larger than the largest texture side " +
                                                          std::to_string(limit)});
    CPictureLoader::SetInstance(nullptr);
}

namespace
{
// Notes the event types of each frame it is run in. The application owns the task, so the notes go
// to a vector of the test's own.
struct CEventCounter : CApplicationTask
{
    std::vector<std::vector<int>>* frames;
    explicit CEventCounter(std::vector<std::vector<int>>* iFrames) : frames(iFrames) {}
    bool Frame(const std::vector<CInputEvent>& iEvents) override
    {
        std::vector<int> types;
        for (const CInputEvent& event : iEvents)
            types.push_back(event.type);
        frames->push_back(types);
        return true;
    }
};
} // namespace

TEST(LogoTask, TheClickThatSkipsTheLastLogoNeverReachesTheGame)
{
    // Declared before the fixture and therefore destroyed after it, as the queued task keeps a
    // pointer to this vector.
    std::vector<std::vector<int>> frames;
    Engine::Test::CAppFixture app;
    app.application->SetQueueDefaultTasks(false);
    ASSERT_TRUE(app.Init());
    // The logo lasts five seconds, so it is the press that is meant to end it.
    auto logos = std::make_unique<CLogoApplicationTask>(PlayerWith(1, 5.0f, 1.0f));
    EXPECT_FALSE(logos->CanClose());
    app.application->QueueTask(std::move(logos));
    app.application->QueueTask(std::make_unique<CEventCounter>(&frames));
    CWindowMessage down, up;
    down.type = CWindowMessage::ButtonDown;
    down.button = 2;
    up.type = CWindowMessage::ButtonUp;
    up.button = 2;

    app.application->Frame(); // the logo task starts
    app.application->Frame(); // first logo frame
    app.application->HandleWindowMessage(down);
    app.application->Frame(); // the press skips the last logo; the game task starts
    // The release comes when the game task has started but has not yet had a frame; its press
    // belonged to the logo.
    app.application->HandleWindowMessage(up);
    app.application->Frame();
    app.application->HandleWindowMessage(down);
    app.application->HandleWindowMessage(up);
    app.application->Frame();
    // The frame that starts the game task does not run it yet, so only the two frames after that
    // are noted.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_TRUE(frames[0].empty()) << "the release of the skipping press is dropped";
    EXPECT_EQ(frames[1], (std::vector<int>{1, 2})) << "the game's own clicks arrive whole";
}

TEST(LogoTask, WithoutLogosEndsAtOnce)
{
    Engine::Test::CAppFixture app;
    ASSERT_TRUE(app.Init());
    CLogoApplicationTask task;
    // False means the task is finished, here in its very first frame.
    EXPECT_FALSE(task.Frame({}));
}
