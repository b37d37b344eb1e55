// The sample pool: lending by priority, taking a sample from a less urgent sound when all are lent, and
// telling the sound that lost it.
#include <gtest/gtest.h>

#include <map>

#include "SoundDeviceKit.h"
#include "sound/NullSoundDevice.h"
#include "sound/SoundSample.h"
#include "sound/SoundSamplePool.h"
#include "support/PanicCapture.h"

namespace Engine::Test
{
namespace
{

// Runs the sample pool of a null sound device through lending, taking over and giving back. Each
// test gets a freshly initialised device, and LendAll can lend out all its samples, giving sample
// i to holder i and noting it in mLent. Since mHolders and mLent share that index, a test can work
// out which sample and holder should lose before it asks for one more.
class SoundSamplePoolTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(mDevice.Init()); }
    CSoundSamplePool& Pool() { return *mDevice.GetPool(); }

    // Lends every sample, the i-th at iPriorities[i % size], each to its own holder, and starts it.
    void LendAll(const std::vector<int32_t>& iPriorities)
    {
        for (int32_t i = 0; i < mDevice.GetSampleCount(); ++i)
        {
            // The list repeats over the samples and must not be empty, as its size is the divisor.
            // With {0, 1}, samples 0, 2, 4 and so on are lent at 0, the others at 1.
            int32_t priority = iPriorities[size_t(i) % iPriorities.size()];
            CSoundSample* sample = Pool().Acquire(priority, &mHolders[size_t(i)]);
            ASSERT_NE(sample, nullptr);
            // Started so that a later test step can see whether the pool stopped it.
            sample->Play();
            mLent.push_back(sample);
        }
    }

    CNullSoundDevice mDevice;
    // Holders 0 to 15 go with the sixteen samples; holder 16 stays free for the newcomer that asks
    // when nothing is left.
    std::array<CFakeHolder, 17> mHolders;
    std::vector<CSoundSample*> mLent;
};

TEST_F(SoundSamplePoolTest, LendsFreeSamplesInDeviceOrderWithClampedPriorities)
{
    // Pairs of requested and expected priority: 9 is cut to 4 and -3 raised to 0.
    const std::vector<std::pair<int32_t, int32_t>> requests = {{0, 0}, {4, 4}, {9, 4}, {-3, 0}, {2, 2}};
    for (size_t i = 0; i < requests.size(); ++i)
    {
        CSoundSample* sample = Pool().Acquire(requests[i].first);
        ASSERT_EQ(sample, mDevice.GetSamples()[i].get());
        EXPECT_EQ(sample->GetPriority(), requests[i].second) << "request " << requests[i].first;
        EXPECT_TRUE(Pool().IsLent(sample));
    }
    EXPECT_EQ(Pool().GetUsedCount(), requests.size());
    EXPECT_EQ(Pool().GetFreeCount(), 16u - requests.size());
    // The requests for 4 and 9 share one list, as do those for 0 and -3.
    EXPECT_EQ(Pool().GetLent(4).size(), 2u);
    EXPECT_EQ(Pool().GetLent(0).size(), 2u);

    // A returned sample is lent again before the later ones.
    CSoundSample* second = mDevice.GetSamples()[1].get();
    EXPECT_TRUE(Pool().Release(second));
    EXPECT_EQ(Pool().Acquire(3), second);
}

TEST_F(SoundSamplePoolTest, ReleaseStopsTheSampleAndRefusesWhatIsNotLent)
{
    CFakeHolder holder, other;
    CSoundSample* sample = Pool().Acquire(1, &holder);
    sample->Play();
    // A refusal must leave no trace: the wrong holder gets false and the sample plays on.
    EXPECT_FALSE(Pool().Release(sample, &other));
    EXPECT_TRUE(sample->IsPlaying());
    EXPECT_TRUE(Pool().Release(sample, &holder));
    EXPECT_FALSE(sample->IsPlaying());
    EXPECT_FALSE(Pool().IsLent(sample));
    EXPECT_TRUE(Pool().GetLent(1).empty());
    // Giving back twice, or giving back null, is refused, so the free count below stays at 16 and
    // no sample is listed free twice.
    EXPECT_FALSE(Pool().Release(sample));
    EXPECT_FALSE(Pool().Release(nullptr));
    EXPECT_EQ(Pool().GetFreeCount(), 16u);
}

struct SStealCase
{
    const char* name;
    std::vector<int32_t> lentAt; // priorities, repeated over the 16 samples in lending order
    int32_t request;
    int32_t victimPriority; // -1: the request gets nothing
};

class SoundSampleStealTest : public SoundSamplePoolTest, public ::testing::WithParamInterface<SStealCase>
{
};

TEST_P(SoundSampleStealTest, TakesTheOldestSampleOfTheLeastUrgentPriorityAllowed)
{
    const SStealCase& c = GetParam();
    LendAll(c.lentAt);
    CPanicCapture panics;

    // The oldest sample lent at the victim's priority, with its holder.
    CSoundSample* expected = nullptr;
    CFakeHolder* loser = nullptr;
    // mLent is in lending order, so the first match is the oldest. For {0, 1, 3, 2, 3} and victim
    // 3 that is index 2. With -1 the loop does not run and both pointers stay null.
    for (size_t i = 0; i < mLent.size() && c.victimPriority >= 0; ++i)
        if (mLent[i]->GetPriority() == c.victimPriority)
        {
            expected = mLent[i];
            loser = &mHolders[i];
            break;
        }
    std::map<int32_t, size_t> before;
    for (int32_t p = 0; p < 5; ++p)
        before[p] = Pool().GetLent(p).size();

    CFakeHolder& newcomer = mHolders[16];
    ::testing::internal::CaptureStdout();
    CSoundSample* granted = Pool().Acquire(c.request, &newcomer);
    std::string console = ::testing::internal::GetCapturedStdout();

    EXPECT_TRUE(panics.Messages().empty());
    if (c.victimPriority < 0)
    {
        EXPECT_EQ(granted, nullptr);
        EXPECT_EQ(console, "");
        for (size_t i = 0; i < mLent.size(); ++i)
        {
            // A refused request changes nothing for those who hold samples.
            EXPECT_TRUE(mLent[i]->IsPlaying());
            EXPECT_TRUE(mHolders[i].mLost.empty());
        }
        return;
    }
    // Set together with loser, so this also guards the use of loser further down.
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(granted, expected);
    EXPECT_EQ(console, "--not enough free samples. Interrupting sound with lower priority...\n");
    EXPECT_FALSE(granted->IsPlaying()) << "the interrupted sound is stopped";
    int32_t clamped = std::clamp(c.request, 0, 4);
    EXPECT_EQ(granted->GetPriority(), clamped);
    EXPECT_EQ(Pool().GetHolder(granted), &newcomer);
    // Only the loser hears of it, once.
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(mHolders[i].mLost.size(), &mHolders[i] == loser ? 1u : 0u) << "holder " << i;
    EXPECT_EQ(loser->mLost[0], granted);
    for (int32_t p = 0; p < 5; ++p)
    {
        // In LowestFirst, priority 4 starts with seven samples and 2 with three; afterwards they
        // have six and four. When victim and request share a priority, the two corrections cancel
        // out.
        size_t expectedCount = before[p] - (p == c.victimPriority ? 1 : 0) + (p == clamped ? 1 : 0);
        EXPECT_EQ(Pool().GetLent(p).size(), expectedCount) << "priority " << p;
    }
    // The granted sample joins at the back as the newest of its priority.
    EXPECT_EQ(Pool().GetLent(clamped).back(), granted);
}

// The victim comes from the highest number lent, provided it is not below the clamped request. {3,
// 2} asked at 9 counts as 4 and finds nothing, while {0, 3, 1} asked at 0 gives up a 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoundSampleStealTest,
    ::testing::Values(SStealCase{"LowestFirst", {4, 2, 3, 4, 0}, 2, 4},
                      SStealCase{"NoFourThenThree", {0, 1, 3, 2, 3}, 2, 3},
                      SStealCase{"OwnPriority", {2, 0, 1}, 2, 2}, SStealCase{"OnlyMoreUrgent", {0, 1}, 2, -1},
                      SStealCase{"MusicTakesFromMusic", {0}, 0, 0},
                      SStealCase{"MusicTakesLowest", {0, 3, 1}, 0, 3}, SStealCase{"NineIsFour", {4, 3}, 9, 4},
                      SStealCase{"NineFindsNoFour", {3, 2}, 9, -1},
                      SStealCase{"MinusThreeIsZero", {0}, -3, 0},
                      SStealCase{"FourFindsOnlyUrgent", {0, 1, 2, 3}, 4, -1}),
    [](const ::testing::TestParamInfo<SStealCase>& iInfo) { return std::string(iInfo.param.name); });

TEST_F(SoundSamplePoolTest, TheLoserCannotGiveBackOrStopWhatItLost)
{
    LendAll({3});
    CFakeHolder& first = mHolders[0];
    // Starts as true so that the test also fails if the callback is not run.
    bool releasedInside = true;
    first.mOnLost = [&](CSoundSample* iSample) { releasedInside = Pool().Release(iSample, &first); };
    CFakeHolder& newcomer = mHolders[16];
    CSoundSample* granted = Pool().Acquire(1, &newcomer);
    ASSERT_EQ(granted, mLent[0]);
    EXPECT_FALSE(releasedInside) << "the pool already took the sample back when it told the loser";
    // Taking the sample stopped it, so it is started again to show that the refused release below
    // does not stop it.
    granted->Play();

    // Later, the loser's stop path gives back "its" sample: refused, the new sound plays on.
    EXPECT_FALSE(Pool().Release(granted, &first));
    EXPECT_TRUE(granted->IsPlaying());
    EXPECT_EQ(Pool().GetHolder(granted), &newcomer);
    EXPECT_TRUE(Pool().Release(granted, &newcomer));
}

TEST_F(SoundSamplePoolTest, ReleaseAllTakesEverySampleBackAndStopsIt)
{
    // Five priorities over sixteen samples put something in every list: four samples at 0 and
    // three at each of the others.
    LendAll({0, 1, 2, 3, 4});
    CPanicCapture panics;
    Pool().ReleaseAll();
    EXPECT_TRUE(panics.Messages().empty());
    EXPECT_EQ(Pool().GetUsedCount(), 0u);
    EXPECT_EQ(Pool().GetFreeCount(), 16u);
    for (int32_t p = 0; p < 5; ++p)
        EXPECT_TRUE(Pool().GetLent(p).empty());
    for (CSoundSample* sample : mLent)
        EXPECT_FALSE(sample->IsPlaying());
    // Nobody lost anything to another sound.
    for (const CFakeHolder& holder : mHolders)
        EXPECT_TRUE(holder.mLost.empty());
    // Lending begins again with the device's first sample.
    EXPECT_EQ(Pool().Acquire(4), mDevice.GetSamples()[0].get());
}

} // namespace
} // namespace Engine::Test
