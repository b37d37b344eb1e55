// The level drawn through a fade, read back from a headless window at points of the fade's run on a
// clock the test moves, and the fade carried through the level state.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "app/TimeMan.h"
#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "render/FadePostEffect.h"
#include "render/GLFixture.h"
#include "scene/Camera.h"
#include "storage/MemoryStream.h"
#include "support/SteppedTime.h"

namespace Engine::Test
{
namespace
{

std::unique_ptr<CFadePostEffect> MakeFade(const CRGBA& iFrom, const CRGBA& iTo)
{
    auto fade = std::make_unique<CFadePostEffect>();
    fade->SetColors(iFrom, iTo);
    return fade;
}

const CRGBA kClear(0, 0, 0, 0);
const CRGBA kBlack(0, 0, 0, 255);

// A white location filling the design area, drawn by the level manager into the 128 × 96 window.
class FadePixels : public CGLFixture
{
protected:
    void SetUp() override
    {
        CGLFixture::SetUp();
        mKit.Put("Locations/room/location.xml", LocationXml("room", "", ""));
        mKit.Start();
        mTime = std::make_unique<CSteppedTime>();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
        ASSERT_TRUE(mKit.Level().SetCurrentPack(mKit.Level().FindPackByName("room")));
        Renderer().EndScene();
    }
    void TearDown() override
    {
        mTime.reset();
        mKit.Stop();
        CGLFixture::TearDown();
    }
    // One frame: the level's update on the clock, then its drawing; the pixel in the window's middle.
    uint32_t Frame(uint64_t iMilliseconds)
    {
        mTime->Advance(iMilliseconds);
        mKit.Level().Update();
        Renderer().Clear(CRGBA(255, 0, 0, 255), 1.0f);
        Renderer().BeginScene();
        Renderer().GetCamera()->Apply();
        mKit.Level().Draw();
        Renderer().FlushBatch();
        Renderer().EndScene();
        auto screen = Screen();
        if (!screen)
            return 0;
        // The whole window shows one colour: corners and middle agree.
        uint32_t middle = screen->GetColor(64, 48);
        EXPECT_EQ(screen->GetColor(1, 1), middle);
        EXPECT_EQ(screen->GetColor(126, 94), middle);
        return middle;
    }

    CLevelKit mKit;
    std::unique_ptr<CSteppedTime> mTime;
};

TEST_F(FadePixels, TheLevelDarkensAlongTheFadeAndStaysDark)
{
    EXPECT_EQ(Frame(0), 0xFFFFFFFFu);
    mKit.Level().SetRemovePostEffectWhenDone(false);
    mKit.Level().SetPostEffect(MakeFade(kClear, kBlack), 2.0f);
    const struct
    {
        uint64_t step;
        uint32_t colour;
    } frames[] = {
        {0, 0xFFFFFFFF},    // at the start the overlay is clear
        {1000, 0xFF808080}, // half way: alpha 127 over white
        {1000, 0xFF000000}, // at the end: opaque black
        {5000, 0xFF000000}, // and it stays
    };
    for (const auto& f : frames)
    {
        uint32_t colour = Frame(f.step);
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int(colour >> shift & 0xFF), int(f.colour >> shift & 0xFF), 2)
                << std::hex << colour << " for " << f.colour;
    }
    EXPECT_TRUE(mKit.Level().GetPostEffect());
}

TEST_F(FadePixels, AFadeOutUncoversTheLevelAndGoes)
{
    mKit.Level().SetRemovePostEffectWhenDone(true);
    mKit.Level().SetPostEffect(MakeFade(kBlack, kClear), 2.0f);
    EXPECT_EQ(Frame(0), 0xFF000000u);
    uint32_t half = Frame(1000);
    // Alpha 128 over white.
    EXPECT_NEAR(int(half & 0xFF), 127, 2) << std::hex << half;
    EXPECT_EQ(Frame(1000), 0xFFFFFFFFu);
    EXPECT_TRUE(mKit.Level().GetPostEffect());
    EXPECT_EQ(Frame(1), 0xFFFFFFFFu);
    EXPECT_FALSE(mKit.Level().GetPostEffect());
}

TEST_F(FadePixels, TheFadeCoversTheDesignAreaWhateverTheCamera)
{
    mKit.Level().SetPostEffect(MakeFade(kClear, kBlack), 1.0f);
    Renderer().GetCamera()->mPosition.SetValue({5000, -3000});
    // Past the location nothing but the red clear shows under the overlay; opaque black covers it all.
    EXPECT_EQ(Frame(1000), 0xFF000000u);
}

// The fade carried through the level state.
class FadeState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mKit.Put("Locations/room/location.xml", LocationXml("room", "", ""));
        mKit.Start();
        mTime = std::make_unique<CSteppedTime>();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
    }
    void TearDown() override
    {
        mTime.reset();
        mKit.Stop();
    }
    CFadePostEffect* Fade() { return dynamic_cast<CFadePostEffect*>(mKit.Level().GetPostEffect()); }
    // Saves, puts something else in place and restores.
    void RoundTrip(CMemoryStream& oSaved)
    {
        ASSERT_TRUE(mKit.Level().Serialize(oSaved));
        mKit.Level().SetRemovePostEffectWhenDone(!mKit.Level().GetRemovePostEffectWhenDone());
        mKit.Level().SetPostEffect(MakeFade(CRGBA(9, 9, 9, 9), CRGBA(1, 2, 3, 4)), 50.0f);
        oSaved.Seek(0, 0);
        ASSERT_TRUE(mKit.Level().Deserialize(oSaved));
    }
    void Advance(uint64_t iMilliseconds)
    {
        mTime->Advance(iMilliseconds);
        mKit.Level().Update();
    }

    CLevelKit mKit;
    std::unique_ptr<CSteppedTime> mTime;
};

TEST_F(FadeState, ARunningFadeResumesWhereItWasSaved)
{
    mKit.Level().SetRemovePostEffectWhenDone(true);
    mKit.Level().SetPostEffect(MakeFade(kBlack, kClear), 2.0f);
    Advance(500);
    ASSERT_EQ(Fade()->GetColor(), CRGBA(0, 0, 0, 192));
    CMemoryStream saved;
    RoundTrip(saved);
    ASSERT_TRUE(Fade());
    // The saved colour shows before any frame ran.
    EXPECT_EQ(Fade()->GetColor(), CRGBA(0, 0, 0, 192));
    EXPECT_TRUE(Fade()->IsActive());
    EXPECT_FLOAT_EQ(Fade()->GetElapsed(), 0.5f);
    EXPECT_EQ(Fade()->GetFromColor(), kBlack);
    EXPECT_EQ(Fade()->GetToColor(), kClear);
    EXPECT_TRUE(mKit.Level().GetRemovePostEffectWhenDone());
    // The run goes on from the saved start time.
    Advance(1000);
    EXPECT_EQ(Fade()->GetColor(), CRGBA(0, 0, 0, 64));
    Advance(600);
    EXPECT_FALSE(mKit.Level().GetPostEffect());
}

TEST_F(FadeState, FinishedAndNeverStartedFadesComeBackAsTheyLooked)
{
    const struct
    {
        const char* name;
        CRGBA from, to;
        float duration;
        uint64_t run;
        CRGBA looks;
    } cases[] = {
        {"finished fade in", kClear, kBlack, 1.0f, 2000, kBlack},
        {"fade in of no time", kClear, kBlack, 0.0f, 2000, kClear},
        {"fade out of no time", kBlack, kClear, 0.0f, 0, kClear},
    };
    for (const auto& c : cases)
    {
        mKit.Level().SetRemovePostEffectWhenDone(false);
        mKit.Level().SetPostEffect(MakeFade(c.from, c.to), c.duration);
        Advance(c.run);
        ASSERT_TRUE(Fade()) << c.name;
        CMemoryStream saved;
        RoundTrip(saved);
        ASSERT_TRUE(Fade()) << c.name;
        EXPECT_FALSE(Fade()->IsActive()) << c.name;
        EXPECT_EQ(Fade()->GetColor(), c.looks) << c.name;
        EXPECT_FALSE(mKit.Level().GetRemovePostEffectWhenDone()) << c.name;
        Advance(1000);
        ASSERT_TRUE(Fade()) << c.name;
        EXPECT_EQ(Fade()->GetColor(), c.looks) << c.name;
    }
}

TEST_F(FadeState, DamagedFadeRecordsAreRefused)
{
    mKit.Level().SetPostEffect(MakeFade(kClear, kBlack), 2.0f);
    CMemoryStream saved;
    ASSERT_TRUE(mKit.Level().Serialize(saved));
    const uint32_t size = saved.GetSize();
    // The effect's record is the tail: type, kind, flag, three times, two colours, the removal flag.
    const uint32_t effectStart = size - (4 + 4 + 1 + 12 + 8 + 1);
    auto damaged = [&](uint32_t iOffset, const void* iBytes, uint32_t iCount)
    {
        CMemoryStream copy(1024, saved.GetData(), size);
        std::memcpy(copy.GetData() + iOffset, iBytes, iCount);
        return mKit.Level().Deserialize(copy);
    };
    const int32_t unknownKind = 7, otherKind = 2;
    const float notANumber = std::numeric_limits<float>::quiet_NaN(), negative = -1.0f;
    EXPECT_FALSE(damaged(effectStart, &unknownKind, 4));
    EXPECT_FALSE(damaged(effectStart + 4, &otherKind, 4));
    EXPECT_FALSE(damaged(effectStart + 9, &notANumber, 4));
    EXPECT_FALSE(damaged(effectStart + 13, &negative, 4));
    // Unchanged bytes still read.
    EXPECT_TRUE(damaged(effectStart, saved.GetData() + effectStart, 4));
    // Cut short anywhere inside the effect's record.
    for (uint32_t length = effectStart; length < size; ++length)
    {
        CMemoryStream cut(1024, saved.GetData(), length);
        EXPECT_FALSE(mKit.Level().Deserialize(cut)) << length;
    }
}

} // namespace
} // namespace Engine::Test
