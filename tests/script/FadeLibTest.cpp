// level.fadeIn and level.fadeOut through a real Lua state: the overlay colour along the run on a clock
// the test moves, what stays and what goes when the run is over, and durations too short to run.
#include <gtest/gtest.h>

#include <string>

#include "game/LevelMan.h"
#include "render/FadePostEffect.h"
#include "script/FlowScriptKit.h"

namespace Engine::Test
{
namespace
{

class FadeLibTest : public CFlowScriptTest
{
protected:
    CFadePostEffect* Fade() { return dynamic_cast<CFadePostEffect*>(mKit.Level().GetPostEffect()); }
    // The overlay's alpha after the clock moved on and the level ran its frame; -1 without an overlay.
    int AlphaAfter(double iSeconds)
    {
        Advance(iSeconds);
        mKit.Level().Update();
        return Fade() ? int(Fade()->GetColor().a) : -1;
    }
};

TEST_F(FadeLibTest, FadesMoveTheOverlayAlongTheirRun)
{
    const struct
    {
        const char* code;
        int start;
        // Alpha after 1 s, 2 s and 2.5 s of a 2-second fade; -1 once the overlay is gone.
        int steps[3];
        bool removeWhenDone;
    } cases[] = {
        // Truncation toward zero: the halves differ between the two directions.
        {"level.fadeIn(2)", 0, {127, 255, 255}, false},
        {"level.fadeOut(2)", 255, {128, 0, -1}, true},
        {"level.fadeIn('2')", 0, {127, 255, 255}, false},
    };
    const double steps[] = {1.0, 1.0, 0.5};
    for (const auto& c : cases)
    {
        Run(c.code);
        ASSERT_TRUE(Fade()) << c.code;
        EXPECT_TRUE(Fade()->IsActive()) << c.code;
        EXPECT_EQ(mKit.Level().GetRemovePostEffectWhenDone(), c.removeWhenDone) << c.code;
        EXPECT_EQ(Fade()->GetColor(), CRGBA(0, 0, 0, uint8_t(c.start))) << c.code;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(AlphaAfter(steps[i]), c.steps[i]) << c.code << " step " << i;
        // A fade in that ran out stays, opaque and no longer running.
        if (Fade())
        {
            EXPECT_FALSE(Fade()->IsActive()) << c.code;
        }
        EXPECT_EQ(AlphaAfter(10.0), c.steps[2]) << c.code;
    }
}

TEST_F(FadeLibTest, DurationsTooShortToRunNeverStart)
{
    // A fade in of no time leaves a clear overlay rather than turning the screen black.
    Run("level.fadeIn(0)");
    ASSERT_TRUE(Fade());
    EXPECT_FALSE(Fade()->IsActive());
    EXPECT_EQ(Fade()->GetColor(), CRGBA(0, 0, 0, 0));
    EXPECT_EQ(AlphaAfter(1.0), 0);

    // A word is no number: it counts as no time.
    Run("level.fadeIn(2) level.fadeIn('slow')");
    ASSERT_TRUE(Fade());
    EXPECT_FALSE(Fade()->IsActive());
    EXPECT_EQ(AlphaAfter(1.0), 0);

    // A fade out of no time takes any overlay away at the next frame.
    Run("level.fadeIn(2)");
    EXPECT_EQ(AlphaAfter(2.0), 255);
    Run("level.fadeOut(0)");
    ASSERT_TRUE(Fade());
    EXPECT_EQ(AlphaAfter(0.0), -1);
}

TEST_F(FadeLibTest, ANewFadeReplacesTheRunningOneAndStartsAfresh)
{
    Run("level.fadeOut(4)");
    EXPECT_EQ(AlphaAfter(1.0), 192);
    CPostEffect* old = mKit.Level().GetPostEffect();
    Run("level.fadeIn(4)");
    EXPECT_NE(mKit.Level().GetPostEffect(), old);
    EXPECT_FALSE(mKit.Level().GetRemovePostEffectWhenDone());
    EXPECT_EQ(AlphaAfter(1.0), 63);
    EXPECT_EQ(AlphaAfter(3.5), 255);
    EXPECT_TRUE(Fade());
}

TEST_F(FadeLibTest, ArgumentCountsAreChecked)
{
    for (const char* code :
         {"level.fadeIn()", "level.fadeIn(1, 2)", "level.fadeOut()", "level.fadeOut(1, 2)"})
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    EXPECT_FALSE(mKit.Level().GetPostEffect());
}

} // namespace
} // namespace Engine::Test
