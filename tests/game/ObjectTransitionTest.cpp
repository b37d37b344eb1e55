// Object transitions run by the level manager: the cross-fade and the slide read back from a headless
// window at points of their run on a clock the test moves, the rules of starting, replacing and ending
// them, objects deleted under a running transition, and transitions carried through the level state.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "game/ObjectTransitionAlpha.h"
#include "game/ObjectTransitionAnimator.h"
#include "game/ObjectTransitionMove.h"
#include "render/GLFixture.h"
#include "scene/Camera.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "storage/MemoryStream.h"
#include "support/SteppedTime.h"

namespace Engine::Test
{
namespace
{

// Two objects covering the design area, red "from" over blue "to"; "to" starts hidden.
std::string TwoRoomsXml()
{
    return LocationXml("room", "",
                       "<SPRITE name='from' position='512;384' size='1024;768' default_color='255;255;0;0'/>"
                       "<SPRITE name='to' position='512;384' size='1024;768' default_color='255;0;0;255'"
                       " visible='0'/>");
}

class TransitionFixture
{
protected:
    void StartLevel(const std::string& iLocation)
    {
        mKit.Put("Locations/room/location.xml", iLocation);
        mKit.Start();
        mTime = std::make_unique<CSteppedTime>();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
        ASSERT_TRUE(mKit.Level().SetCurrentPack(mKit.Level().FindPackByName("room")));
    }
    void StopLevel()
    {
        mTime.reset();
        mKit.Stop();
    }
    CGameObject* Object(const std::string& iName)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room/layer/" + iName);
    }
    std::unique_ptr<CObjectTransitionAlpha> Alpha(float iDuration)
    {
        auto transition = std::make_unique<CObjectTransitionAlpha>();
        transition->SetObjects(Object("from"), Object("to"));
        transition->SetDuration(iDuration);
        return transition;
    }
    std::unique_ptr<CObjectTransitionMove> Move(float iDuration, const CVector2& iFromEnd,
                                                const CVector2& iToStart)
    {
        auto transition = std::make_unique<CObjectTransitionMove>();
        transition->SetObjects(Object("from"), Object("to"));
        transition->SetDuration(iDuration);
        transition->SetPath({512, 384}, iFromEnd, iToStart, {512, 384});
        return transition;
    }
    // The level's frame on the clock: its update, then the end of the frame.
    void Step(uint64_t iMilliseconds)
    {
        mTime->Advance(iMilliseconds);
        mKit.Level().RefreshHover(false);
        mKit.Level().Update();
        mKit.EndFrame();
    }
    CObjectTransitionAlpha* RunningAlpha()
    {
        return dynamic_cast<CObjectTransitionAlpha*>(mKit.Level().GetTransition());
    }
    // "from" and "to" visibility, as "10" for from shown and to hidden.
    std::string Shown()
    {
        return std::string(Object("from")->IsVisible() ? "1" : "0") + (Object("to")->IsVisible() ? "1" : "0");
    }

    CLevelKit mKit;
    std::unique_ptr<CSteppedTime> mTime;
};

class TransitionPixels : public CGLFixture, protected TransitionFixture
{
protected:
    void SetUp() override
    {
        CGLFixture::SetUp();
        StartLevel(TwoRoomsXml());
        Renderer().EndScene();
    }
    void TearDown() override
    {
        StopLevel();
        CGLFixture::TearDown();
    }
    // One frame on the clock; the window as drawn.
    std::unique_ptr<CBitmap> Frame(uint64_t iMilliseconds)
    {
        mTime->Advance(iMilliseconds);
        mKit.Level().Update();
        Renderer().Clear(CRGBA(0, 255, 0, 255), 1.0f);
        Renderer().BeginScene();
        Renderer().GetCamera()->Apply();
        mKit.Level().Draw();
        Renderer().FlushBatch();
        Renderer().EndScene();
        mKit.EndFrame();
        return Screen();
    }
    static void ExpectColour(uint32_t iActual, uint32_t iExpected, const char* iWhat)
    {
        for (int shift = 0; shift < 32; shift += 8)
            EXPECT_NEAR(int(iActual >> shift & 0xFF), int(iExpected >> shift & 0xFF), 2)
                << iWhat << ": " << std::hex << iActual << " for " << iExpected;
    }
};

TEST_F(TransitionPixels, TheCrossFadeMixesBothObjectsAlongItsRun)
{
    ASSERT_TRUE(mKit.Level().SetTransition(Alpha(2.0f), false));
    const struct
    {
        uint64_t step;
        uint32_t colour;
        const char* what;
    } frames[] = {
        {0, 0xFFFF0000, "start: the object left"},
        {1000, 0xFF80007F, "half way: both in equal shares"},
        {1000, 0xFF0000FF, "end of the run: the object reached"},
        {1, 0xFF0000FF, "finished: the location draws the object reached alone"},
    };
    for (const auto& f : frames)
    {
        auto screen = Frame(f.step);
        ASSERT_TRUE(screen);
        // The mix covers the whole window.
        ExpectColour(screen->GetColor(64, 48), f.colour, f.what);
        ExpectColour(screen->GetColor(1, 1), f.colour, f.what);
        ExpectColour(screen->GetColor(126, 94), f.colour, f.what);
    }
    EXPECT_FALSE(mKit.Level().GetTransition());
    EXPECT_EQ(Shown(), "01");
}

TEST_F(TransitionPixels, TheSlideMovesBothObjectsHalfWayAtHalfItsRun)
{
    // Both narrowed to a quarter of the width: "from" leaves to the right, "to" comes in from the left.
    Object("from")->mSize.SetValue({256, 768});
    Object("to")->mSize.SetValue({256, 768});
    ASSERT_TRUE(mKit.Level().SetTransition(Move(2.0f, {896, 384}, {128, 384}), false));
    auto screen = Frame(1000);
    ASSERT_TRUE(screen);
    EXPECT_EQ(Object("from")->GetPosition(), CVector2(704, 384));
    EXPECT_EQ(Object("to")->GetPosition(), CVector2(320, 384));
    // Columns of the 128-wide window: 8 px per 64 design units.
    EXPECT_EQ(screen->GetColor(88, 48) & 0xFFFFFF, 0xFF0000u) << "from, centred on 704";
    EXPECT_EQ(screen->GetColor(40, 48) & 0xFFFFFF, 0x0000FFu) << "to, centred on 320";
    // Nothing but the two objects is drawn: where neither is, the window keeps its clear colour.
    EXPECT_EQ(screen->GetColor(4, 48) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(screen->GetColor(124, 48) & 0xFFFFFF, 0x00FF00u);
}

class ObjectTransition : public ::testing::Test, protected TransitionFixture
{
protected:
    void SetUp() override { StartLevel(TwoRoomsXml()); }
    void TearDown() override { StopLevel(); }
};

TEST_F(ObjectTransition, ARunShowsBothObjectsAndEndsWithTheOneReached)
{
    const struct
    {
        bool backward;
        float startAlpha, halfAlpha;
        const char* end;
    } cases[] = {
        {false, 0.0f, 0.5f, "01"},
        // Backwards: from the end state back to the start, ending on the object left.
        {true, 1.0f, 0.5f, "10"},
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(mKit.Level().SetTransition(Alpha(2.0f), c.backward));
        ASSERT_TRUE(RunningAlpha());
        EXPECT_EQ(RunningAlpha()->GetAlpha(), c.startAlpha);
        EXPECT_EQ(Shown(), "11");
        Step(1000);
        EXPECT_EQ(RunningAlpha()->GetAlpha(), c.halfAlpha);
        Step(1000);
        ASSERT_TRUE(RunningAlpha()) << "at the very end the run still shows";
        Step(1);
        // Destroyed in the frame it finished.
        EXPECT_FALSE(mKit.Level().GetTransition());
        EXPECT_EQ(Shown(), c.end) << c.backward;
    }
}

TEST_F(ObjectTransition, StartingAnotherEndsTheRunningOneFirst)
{
    ASSERT_TRUE(mKit.Level().SetTransition(Alpha(2.0f), false));
    Step(500);
    // The second runs the other way round: the first jumps to its end (from hidden, to shown), then the
    // second shows both again.
    auto second = std::make_unique<CObjectTransitionAlpha>();
    second->SetObjects(Object("to"), Object("from"));
    second->SetDuration(2.0f);
    mKit.Trace();
    ASSERT_TRUE(mKit.Level().SetTransition(std::move(second), false));
    EXPECT_EQ(Shown(), "11");
    EXPECT_EQ(RunningAlpha()->GetFrom(), Object("to"));
    EXPECT_EQ(RunningAlpha()->GetAlpha(), 0.0f);

    // A transition that lacks an object is refused, after the running one has been finished.
    auto lacking = std::make_unique<CObjectTransitionAlpha>();
    lacking->SetObjects(Object("from"), nullptr);
    EXPECT_FALSE(mKit.Level().SetTransition(std::move(lacking), false));
    EXPECT_FALSE(mKit.Level().GetTransition());
    EXPECT_EQ(Shown(), "10");
    EXPECT_FALSE(mKit.Level().SetTransition(nullptr, false));
}

TEST_F(ObjectTransition, RunsOfNoTimeShowTheirStartUntilTheNextFrame)
{
    ASSERT_TRUE(mKit.Level().SetTransition(Alpha(0.0f), false));
    EXPECT_EQ(RunningAlpha()->GetAlpha(), 0.0f);
    Step(0);
    ASSERT_TRUE(RunningAlpha()) << "no time has passed";
    EXPECT_EQ(RunningAlpha()->GetAlpha(), 0.0f);
    Step(1);
    EXPECT_FALSE(mKit.Level().GetTransition());
    EXPECT_EQ(Shown(), "01");

    // A slide of no time keeps both objects at their start positions, also once finished.
    ASSERT_TRUE(mKit.Level().SetTransition(Move(0.00001f, {900, 0}, {100, 0}), false));
    EXPECT_EQ(Object("from")->GetPosition(), CVector2(512, 384));
    EXPECT_EQ(Object("to")->GetPosition(), CVector2(100, 0));
    Step(1);
    EXPECT_FALSE(mKit.Level().GetTransition());
    EXPECT_EQ(Object("from")->GetPosition(), CVector2(512, 384));
    EXPECT_EQ(Object("to")->GetPosition(), CVector2(100, 0));
}

TEST_F(ObjectTransition, DeletingEitherObjectEndsTheRunSafely)
{
    for (const char* victim : {"from", "to"})
    {
        StopLevel();
        StartLevel(TwoRoomsXml());
        ASSERT_TRUE(mKit.Level().SetTransition(Alpha(2.0f), false));
        Step(500);
        CGameObject* survivor = Object(std::string(victim) == "from" ? "to" : "from");
        mKit.Level().DeleteObject(Object(victim));
        EXPECT_FALSE(mKit.Level().GetTransition()) << victim;
        // The rest of the frame and the next ones run on without the transition or the object.
        mKit.Level().Update();
        mKit.EndFrame();
        Step(3000);
        EXPECT_FALSE(Object(victim));
        ASSERT_EQ(Object(std::string(victim) == "from" ? "to" : "from"), survivor);
        EXPECT_TRUE(survivor->IsVisible()) << victim;
    }
    // Unloading the whole level under a running slide.
    StopLevel();
    StartLevel(TwoRoomsXml());
    ASSERT_TRUE(mKit.Level().SetTransition(Move(2.0f, {0, 0}, {0, 0}), false));
    Step(500);
    mKit.Level().Reset();
    EXPECT_FALSE(mKit.Level().GetTransition());
    Step(500);
}

// A handler run in the middle of a transition replaces it, then deletes both objects of the new one: the
// replaced transition is not freed under the running frame, and the new one ends with its objects.
TEST_F(ObjectTransition, HandlersMayReplaceTheTransitionAndDeleteItsObjects)
{
    ASSERT_TRUE(mKit.Level().SetTransition(Alpha(2.0f), false));
    Object("from")->mOnUpdate.SetValue(
        "local from, to = object.getIDByPath('room/layer/from'), object.getIDByPath('room/layer/to')"
        " level.alphaObjectTransition(to, from, 5) note(tostring(level ~= nil))"
        " object.delete(from) object.delete(to)");
    Step(500);
    EXPECT_EQ(mKit.Trace(), "true");
    EXPECT_FALSE(mKit.Level().GetTransition());
    EXPECT_FALSE(Object("from"));
    EXPECT_FALSE(Object("to"));
    Step(500);
}

class TransitionState : public ObjectTransition
{
protected:
    // Saves, puts another transition in place and restores.
    void RoundTrip(CMemoryStream& oSaved)
    {
        ASSERT_TRUE(mKit.Level().Serialize(oSaved));
        auto other = std::make_unique<CObjectTransitionAlpha>();
        other->SetObjects(Object("to"), Object("from"));
        other->SetDuration(30.0f);
        mKit.Level().SetTransition(std::move(other), true);
        oSaved.Seek(0, 0);
        ASSERT_TRUE(mKit.Level().Deserialize(oSaved));
    }
};

TEST_F(TransitionState, ARunningCrossFadeResumesWhereItWasSaved)
{
    ASSERT_TRUE(mKit.Level().SetTransition(Alpha(4.0f), false));
    Step(1000);
    CMemoryStream saved;
    RoundTrip(saved);
    ASSERT_TRUE(RunningAlpha());
    // The restored transition holds the restored objects, not the ones it was saved with.
    EXPECT_EQ(RunningAlpha()->GetFrom(), Object("from"));
    EXPECT_EQ(RunningAlpha()->GetTo(), Object("to"));
    EXPECT_EQ(RunningAlpha()->GetAlpha(), 0.25f);
    EXPECT_EQ(RunningAlpha()->GetElapsed(), 1.0f);
    EXPECT_EQ(RunningAlpha()->GetDuration(), 4.0f);
    ASSERT_TRUE(RunningAlpha()->GetAnimator());
    EXPECT_TRUE(RunningAlpha()->GetAnimator()->IsActive());
    EXPECT_EQ(Shown(), "11");
    Step(1000);
    EXPECT_EQ(RunningAlpha()->GetAlpha(), 0.5f);
    Step(2001);
    EXPECT_FALSE(mKit.Level().GetTransition());
    EXPECT_EQ(Shown(), "01");
}

TEST_F(TransitionState, ARunningBackwardSlideResumesWhereItWasSaved)
{
    ASSERT_TRUE(mKit.Level().SetTransition(Move(2.0f, {912, 384}, {112, 384}), true));
    Step(500);
    EXPECT_EQ(Object("from")->GetPosition(), CVector2(812, 384));
    CMemoryStream saved;
    RoundTrip(saved);
    auto* move = dynamic_cast<CObjectTransitionMove*>(mKit.Level().GetTransition());
    ASSERT_TRUE(move);
    EXPECT_EQ(move->GetFromEnd(), CVector2(912, 384));
    EXPECT_EQ(move->GetToStart(), CVector2(112, 384));
    EXPECT_TRUE(move->GetAnimator()->IsBackward());
    EXPECT_EQ(Object("from")->GetPosition(), CVector2(812, 384));
    Step(1000);
    EXPECT_EQ(Object("from")->GetPosition(), CVector2(612, 384));
    EXPECT_EQ(Object("to")->GetPosition(), CVector2(212, 384));
    Step(501);
    EXPECT_FALSE(mKit.Level().GetTransition());
    EXPECT_EQ(Object("from")->GetPosition(), CVector2(512, 384));
    EXPECT_EQ(Shown(), "10");
}

TEST_F(TransitionState, AFinishedRecordComesBackAndGoesAtTheNextFrame)
{
    // A transition saved after its animator stopped, as a record written by a frame in between would be.
    auto transition = Alpha(1.0f);
    transition->SetElapsed(1.0f);
    CObjectTransitionAlpha* kept = transition.get();
    ASSERT_TRUE(mKit.Level().SetTransition(std::move(transition), false));
    kept->Finish();
    CMemoryStream saved;
    RoundTrip(saved);
    ASSERT_TRUE(RunningAlpha());
    EXPECT_FALSE(RunningAlpha()->GetAnimator());
    Step(0);
    EXPECT_FALSE(mKit.Level().GetTransition());
}

TEST_F(TransitionState, DamagedAndStrayRecordsAreRefused)
{
    ASSERT_TRUE(mKit.Level().SetTransition(Alpha(2.0f), false));
    CMemoryStream saved;
    ASSERT_TRUE(mKit.Level().Serialize(saved));
    const uint32_t size = saved.GetSize();
    // The tail: has-transition, kind, the record (two IDs, two times, has-animator, the animator's time
    // and two flags, alpha), then the post effect's flag.
    const uint32_t start = size - (1 + 4 + 4 + 4 + 4 + 4 + 1 + 4 + 1 + 1 + 4 + 1);
    auto damaged = [&](uint32_t iOffset, const void* iBytes, uint32_t iCount)
    {
        CMemoryStream copy(1024, saved.GetData(), size);
        std::memcpy(copy.GetData() + iOffset, iBytes, iCount);
        return mKit.Level().Deserialize(copy);
    };
    const uint32_t unknownKind = 3, missingId = 99999;
    const float notANumber = std::numeric_limits<float>::quiet_NaN(), negative = -1.0f, tooMuch = 1.5f;
    EXPECT_FALSE(damaged(start + 1, &unknownKind, 4)) << "unknown kind";
    EXPECT_FALSE(damaged(start + 5, &missingId, 4)) << "the object left is not in the level";
    EXPECT_FALSE(damaged(start + 9, &missingId, 4)) << "the object reached is not in the level";
    EXPECT_FALSE(damaged(start + 13, &notANumber, 4)) << "elapsed";
    EXPECT_FALSE(damaged(start + 17, &negative, 4)) << "duration";
    EXPECT_FALSE(damaged(start + 22, &notANumber, 4)) << "start time";
    EXPECT_FALSE(damaged(start + 28, &tooMuch, 4)) << "alpha";
    for (uint32_t cut = start; cut < size; ++cut)
    {
        CMemoryStream copy(1024, saved.GetData(), cut);
        EXPECT_FALSE(mKit.Level().Deserialize(copy)) << "cut at " << cut;
    }
    // The undamaged record still reads.
    CMemoryStream whole(1024, saved.GetData(), size);
    EXPECT_TRUE(mKit.Level().Deserialize(whole));
    EXPECT_TRUE(RunningAlpha());
}

} // namespace
} // namespace Engine::Test
