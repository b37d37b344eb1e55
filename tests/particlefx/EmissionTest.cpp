// How many particles an emitter has over time: steady rates, bursts, repeated runs, interrupts, the end
// of an emitter and its generator. Time moves only through Magic_Update.
#include <gtest/gtest.h>

#include <limits>

#include "EffectKit.h"

namespace ParticleFx::Test
{
namespace
{

// Each case opens its own file, so its count depends on its elapsed time alone. An emission counts
// once the clock has passed its due time: at 100 ms there is still one particle, at 101 ms there
// are two. At 1000 and 3000 ms the count stays 10, because the run happens once and lives of
// 100000 ms let none die.
TEST(Emission, SteadyRateEmitsRateTimesRunOverOneRun)
{
    // 10 per second over a 1000 ms run: one every 100 ms, the first at the run's start.
    struct CCase
    {
        double elapsed;
        size_t live;
    } cases[] = {{0, 0}, {1, 1}, {99, 1}, {100, 1}, {101, 2}, {250, 3}, {999, 10}, {1000, 10}, {3000, 10}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.elapsed);
        CEffectFile file(RootWith(MakeEmitter("steady", {StillType(10)})));
        ASSERT_TRUE(file.IsOpen());
        HM_EMITTER emitter = file.Load("steady");
        ASSERT_NE(emitter, 0u);
        Advance(emitter, c.elapsed);
        EXPECT_EQ(Count(emitter), c.live);
    }
}

// At 30 per second emissions fall due at 0, 33.3, 66.7 and so on up to 466.7 ms, which makes 15;
// the one due at exactly 500 is not yet counted. Most of these frame lengths do not divide 500
// evenly, so Advance ends on a shorter step: with 7 ms it takes 71 full steps to 497 and then one
// of 3.
TEST(Emission, FrameLengthDoesNotChangeTheCount)
{
    for (double frame : {1.0, 7.0, 16.0, 33.0, 250.0})
    {
        SCOPED_TRACE(frame);
        CEffectFile file(RootWith(MakeEmitter("steady", {StillType(30)})));
        HM_EMITTER emitter = file.Load("steady");
        Advance(emitter, 500, frame);
        EXPECT_EQ(Count(emitter), 15u);
    }
}

TEST(Emission, BurstsComeAtTheirTimes)
{
    // A rate of zero leaves the bursts as the sole source of particles.
    auto type = StillType(0);
    type->bursts = {{0, 5}, {500, 7}};
    CEffectFile file(RootWith(MakeEmitter("burst", {type})));
    HM_EMITTER emitter = file.Load("burst");
    // The first number is a step, not a time, so the clock stands at 1, 499, 500, 501 and 1101 ms.
    // The burst due at 500 is absent when the clock is exactly there and appears 1 ms later, by
    // the same rule as steady emissions. The last step crosses the end of the run and must not
    // start the bursts over.
    const std::pair<double, size_t> expected[] = {{1, 5}, {498, 5}, {1, 5}, {1, 12}, {600, 12}};
    for (auto [step, live] : expected)
    {
        Magic_Update(emitter, step);
        EXPECT_EQ(Count(emitter), live) << "at " << Magic_GetPosition(emitter);
    }
}

TEST(Emission, RepeatedRunsEmitAgainAndWrapThePosition)
{
    auto type = StillType(10);
    type->bursts = {{0, 2}};
    CEffectFile file(RootWith(MakeEmitter("loop", {type}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("loop");
    EXPECT_TRUE(Advance(emitter, 2500));
    // Three runs begun (a burst of 2 each), 25 steady emissions.
    EXPECT_EQ(Count(emitter), 25u + 6u);
    // 2500 ms less two full runs of 1000. The emission due at 500 in the third run has not come
    // yet, which is why the steady share is 10 + 10 + 5.
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 500);
}

TEST(Emission, OneRunEndsWhenItsLastParticleDies)
{
    CEffectFile file(RootWith(MakeEmitter("once", {StillType(10, 300)})));
    HM_EMITTER emitter = file.Load("once");
    EXPECT_TRUE(Advance(emitter, 1000));
    // Born at 800 and 900; the one born at 700 died at 1000.
    EXPECT_EQ(Count(emitter), 2u);
    // The position stays at the run's end while the remaining particles live on; the emitter still
    // counts as alive.
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 1000);
    // The clock reaches 1199: the particle born at 800 died at 1100, and the one born at 900 has 1
    // ms left.
    EXPECT_TRUE(Advance(emitter, 199));
    EXPECT_EQ(Count(emitter), 1u);
    // The update in which the last particle dies already reports the end, so a caller needs no
    // extra call to learn of it.
    EXPECT_FALSE(Magic_Update(emitter, 1));
    EXPECT_EQ(Count(emitter), 0u);
    EXPECT_FALSE(Magic_Update(emitter, 100));
}

TEST(Emission, InterruptStopsEmissionAndLetsParticlesFinish)
{
    // Repeat mode matters here: without the interrupt this emitter would go on emitting and would
    // not end.
    CEffectFile file(RootWith(MakeEmitter("fire", {StillType(10, 300)}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("fire");
    Advance(emitter, 450);
    ASSERT_EQ(Count(emitter), 3u); // born at 200, 300 and 400
    Magic_SetInterrupt(emitter, 1);
    EXPECT_TRUE(Magic_IsInterrupt(emitter));
    EXPECT_TRUE(Magic_Update(emitter, 100)); // the one born at 200 dies at 500
    EXPECT_EQ(Count(emitter), 2u);
    // At 699 ms the particle born at 300 is gone and the one born at 400 is in its last
    // millisecond. Nothing was born at 500 or 600, since the interrupt came at 450.
    EXPECT_TRUE(Advance(emitter, 149));
    EXPECT_EQ(Count(emitter), 1u);
    EXPECT_FALSE(Magic_Update(emitter, 1)); // the last, born at 400, dies at 700
    EXPECT_FALSE(Magic_Update(emitter, 1000));
    EXPECT_EQ(Count(emitter), 0u);

    // A restart clears the interrupt and emits again.
    Magic_Restart(emitter);
    EXPECT_FALSE(Magic_IsInterrupt(emitter));
    // One millisecond is enough to pass the emission due at the start of the new run.
    EXPECT_TRUE(Magic_Update(emitter, 1));
    EXPECT_EQ(Count(emitter), 1u);
}

TEST(Emission, ClearingTheInterruptResumesEmission)
{
    CEffectFile file(RootWith(MakeEmitter("fire", {StillType(10)}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("fire");
    Magic_SetInterrupt(emitter, 1);
    Advance(emitter, 300);
    EXPECT_EQ(Count(emitter), 0u);
    Magic_SetInterrupt(emitter, 0);
    // Going back to the start fixes the clock for the count below, whatever it did while
    // interrupted: 150 ms from there pass the emissions due at 0 and 100.
    Magic_SetPosition(emitter, 0);
    Advance(emitter, 150);
    EXPECT_EQ(Count(emitter), 2u);
}

TEST(Emission, HoldModeStaysAliveUntilInterrupted)
{
    // The 200 ms run emits at 0 and 100, and with lives of 100 ms the second particle dies at 200.
    // For the rest of the 2000 ms the emitter is empty yet still reports itself alive.
    CEffectFile file(RootWith(MakeEmitter("hold", {StillType(10, 100)}, 200, MAGIC_LOOP_HOLD)));
    HM_EMITTER emitter = file.Load("hold");
    EXPECT_TRUE(Advance(emitter, 2000));
    EXPECT_EQ(Count(emitter), 0u);
    // With no particles left to wait for, an interrupted emitter ends at the next update.
    Magic_SetInterrupt(emitter, 1);
    EXPECT_FALSE(Magic_Update(emitter, 1));
}

TEST(Emission, StopEndsAtOnceUntilRestarted)
{
    CEffectFile file(RootWith(MakeEmitter("fire", {StillType(10)}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("fire");
    Advance(emitter, 300);
    // Unlike an interrupt, a stop removes the live particles too: the three born at 0, 100 and 200
    // would otherwise last 100000 ms.
    Magic_Stop(emitter);
    EXPECT_EQ(Count(emitter), 0u);
    EXPECT_FALSE(Magic_Update(emitter, 100));
    Magic_Restart(emitter);
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 0);
    EXPECT_TRUE(Advance(emitter, 150));
    EXPECT_EQ(Count(emitter), 2u);
}

TEST(Emission, PositionMovesTheRunsClockAndItsEmissions)
{
    CEffectFile file(RootWith(MakeEmitter("fire", {StillType(10)}, 1000)));
    HM_EMITTER emitter = file.Load("fire");
    EXPECT_DOUBLE_EQ(Magic_GetDuration(emitter), 1000);
    // A jump does not make up for what it skips: the emissions due from 0 to 400 never appear in
    // the count below.
    Magic_SetPosition(emitter, 500);
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 500);
    Magic_Update(emitter, 100); // the emission due at 500 only
    EXPECT_EQ(Count(emitter), 1u);
    Magic_SetPosition(emitter, 5000); // beyond the run: held at its end
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 1000);
}

TEST(Emission, IntervalsBoundTheRun)
{
    CEffectFile file(RootWith(MakeEmitter("fire", {StillType(10)}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("fire");
    Magic_SetInterval1(emitter, 200);
    Magic_SetInterval2(emitter, 600);
    EXPECT_DOUBLE_EQ(Magic_GetInterval1(emitter), 200);
    EXPECT_DOUBLE_EQ(Magic_GetInterval2(emitter), 600);
    // The restart puts the clock on interval 1 instead of on zero.
    Magic_Restart(emitter);
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 200);
    Advance(emitter, 450); // 200..600 gives 4, then 600 wraps to 200: 200..250 gives 1
    EXPECT_EQ(Count(emitter), 5u);
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 250);
    // The start is held 1 ms short of the 1000 ms duration, so a run always has some length. The
    // bound comes from the duration and not from interval 2, which still stands at 600.
    Magic_SetInterval1(emitter, 5000);
    EXPECT_DOUBLE_EQ(Magic_GetInterval1(emitter), 999);
}

TEST(Emission, ARunLastsAtLeastAMillisecond)
{
    CEffectFile file(RootWith(MakeEmitter("fire", {StillType(10)}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("fire");
    // Interval 1 is again lowered to 999. With the end moved to the duration, the run goes from
    // 999 to 1000, which keeps the 100 ms update below to 100 wraps.
    Magic_SetInterval1(emitter, 999.5);
    Magic_SetInterval2(emitter, 999.7); // too close to interval 1: the run goes on to the duration
    Magic_Restart(emitter);
    EXPECT_DOUBLE_EQ(Magic_GetPosition(emitter), 999);
    Magic_Update(emitter, 100);
    EXPECT_EQ(Count(emitter), 100u); // one run a millisecond, one emission at each run's start
}

TEST(Emission, TheLimitDropsEmissionsBeyondIt)
{
    // 500 emissions fall due in 500 ms, and with such long lives no particle dies to make room, so
    // the count stops at the limit of 20.
    auto type = StillType(1000);
    type->maxParticles = 20;
    CEffectFile file(RootWith(MakeEmitter("crowd", {type})));
    HM_EMITTER emitter = file.Load("crowd");
    Advance(emitter, 500);
    EXPECT_EQ(Count(emitter), 20u);
}

TEST(Emission, HugeStepsCostNoMoreThanALife)
{
    CEffectFile file(RootWith(MakeEmitter("fire", {StillType(100, 500)}, 1000, MAGIC_LOOP_REPEAT)));
    HM_EMITTER emitter = file.Load("fire");
    // At 100 per second this single step spans 1e11 emissions. Creating them one by one would not
    // finish in a usable time, so just those that can still be alive at the end may cost work.
    EXPECT_TRUE(Magic_Update(emitter, 1e12));
    // Those born in the last 500 ms: 49 or 50 depending on where in the run the step ends.
    const size_t live = Count(emitter);
    EXPECT_NEAR(double(live), 50, 1);
    // A step that is not a number or is negative changes nothing: the emitter stays alive and
    // keeps its particles.
    EXPECT_TRUE(Magic_Update(emitter, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(Magic_Update(emitter, -5));
    EXPECT_EQ(Count(emitter), live);
}

// Advances from wherever the emitter stands, so callers pass a freshly loaded or restarted one
// when they want to compare runs from the start.
std::vector<MAGIC_PARTICLE> Sprayed(HM_EMITTER iEmitter)
{
    Advance(iEmitter, 300);
    return Particles(iEmitter);
}

// Compares exactly and in drawing order, without tolerance, because a repeated generator must give
// identical values. Position and picture are the fields that the random heading and random frame
// affect.
bool SameParticles(const std::vector<MAGIC_PARTICLE>& iA, const std::vector<MAGIC_PARTICLE>& iB)
{
    if (iA.size() != iB.size())
        return false;
    // The size check above keeps this index within both lists.
    for (size_t i = 0; i < iA.size(); ++i)
        if (iA[i].x != iB[i].x || iA[i].y != iB[i].y || iA[i].frame != iB[i].frame)
            return false;
    return true;
}

TEST(Emission, TheGeneratorRepeatsUnlessRandomModeIsOn)
{
    // The spread, the speed and three pictures to choose from give the generator something visible
    // to decide. 50 per second for 300 ms is one particle every 20 ms, 15 in all.
    auto type = StillType(50);
    type->spread = 90;
    type->speed = CCurve(100);
    type->frameMode = CParticleTypeDesc::FrameRandom;
    type->frames.push_back(MakePicture(2, 2));
    type->frames.push_back(MakePicture(3, 3));
    CEffectFile file(RootWith(MakeEmitter("spray", {type})));
    HM_EMITTER first = file.Load("spray");
    // A second instance of the same emitter must start from the same seed and not carry on from
    // the first one's draws.
    HM_EMITTER second = file.Load("spray");
    const auto firstRun = Sprayed(first);
    ASSERT_EQ(firstRun.size(), 15u);
    EXPECT_TRUE(SameParticles(firstRun, Sprayed(second)));
    // Not every particle heads the same way nor shows the same picture.
    EXPECT_NE(firstRun.front().y, firstRun.back().y);

    // A restart also rewinds the generator, so the same spray comes out again.
    Magic_Restart(first);
    EXPECT_TRUE(SameParticles(firstRun, Sprayed(first)));
    Magic_SetRandomMode(first, 1);
    EXPECT_TRUE(Magic_IsRandomMode(first));
    // Restarting after the mode is set gives a run that is random from its first particle, which
    // can then be compared with the seeded one.
    Magic_Restart(first);
    EXPECT_FALSE(SameParticles(firstRun, Sprayed(first)));
}

} // namespace
} // namespace ParticleFx::Test
