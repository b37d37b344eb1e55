// level.alphaObjectTransition and level.moveObjectTransition through a real Lua state: the transition
// they start, its direction, its run on a clock the test moves, and the objects they accept.
#include <gtest/gtest.h>

#include <string>

#include "game/LevelMan.h"
#include "game/ObjectTransitionAlpha.h"
#include "game/ObjectTransitionAnimator.h"
#include "game/ObjectTransitionMove.h"
#include "script/FlowScriptKit.h"

namespace Engine::Test
{
namespace
{

// Adds access to the level's transition and a one-frame step to the script fixture. Transition()
// asks the level each time instead of keeping a pointer, because it gives null once a run has
// ended.
class TransitionLibTest : public CFlowScriptTest
{
protected:
    CObjectTransition* Transition() { return mKit.Level().GetTransition(); }
    // The clock moves first so that the level's update sees the new time; the kit's frame is
    // closed last.
    void Frame(double iSeconds)
    {
        Advance(iSeconds);
        mKit.Level().Update();
        mKit.EndFrame();
    }
};

TEST_F(TransitionLibTest, TheCrossFadeRunsBetweenTwoLocationObjectsEitherWay)
{
    // start is the alpha right after the call and half the alpha one second into the two. The
    // backward row runs from 1 to 0, so it meets the others at 0.5 and leaves the first object
    // shown instead of the second. The duration may also be a numeric string, and a missing
    // direction means forward.
    const struct
    {
        const char* code;
        float start, half;
        bool rockShown, doorShown;
    } cases[] = {
        {"level.alphaObjectTransition(%hall/layer/rock, %hall/layer/door, 2)", 0.0f, 0.5f, false, true},
        {"level.alphaObjectTransition(%hall/layer/rock, %hall/layer/door, '2', false)", 0.0f, 0.5f, false,
         true},
        {"level.alphaObjectTransition(%hall/layer/rock, %hall/layer/door, 2, true)", 1.0f, 0.5f, true, false},
    };
    for (const auto& c : cases)
    {
        Run(With(c.code));
        auto* alpha = dynamic_cast<CObjectTransitionAlpha*>(Transition());
        ASSERT_TRUE(alpha) << c.code;
        // The two ends keep their argument order in the backward row too; only the alpha runs the
        // other way.
        EXPECT_EQ(alpha->GetFrom(), Object("hall/layer/rock"));
        EXPECT_EQ(alpha->GetTo(), Object("hall/layer/door"));
        EXPECT_EQ(alpha->GetAlpha(), c.start) << c.code;
        Frame(1.0);
        EXPECT_EQ(alpha->GetAlpha(), c.half) << c.code;
        // 2.5 seconds in all, past the two-second run, so the level has dropped the transition and
        // alpha must not be used from here on.
        Frame(1.5);
        EXPECT_FALSE(Transition()) << c.code;
        EXPECT_EQ(Object("hall/layer/rock")->IsVisible(), c.rockShown) << c.code;
        EXPECT_EQ(Object("hall/layer/door")->IsVisible(), c.doorShown) << c.code;
    }
}

TEST_F(TransitionLibTest, TheSlideTakesItsNineNumbersInArgumentOrder)
{
    Run(With(
        "level.moveObjectTransition(%hall/layer/rock, %hall/layer/door, 4, 0, 0, 400, 40, 800, 80, 0, 0)"));
    auto* move = dynamic_cast<CObjectTransitionMove*>(Transition());
    ASSERT_TRUE(move);
    EXPECT_EQ(move->GetDuration(), 4.0f);
    EXPECT_EQ(move->GetFromStart(), CVector2(0, 0));
    EXPECT_EQ(move->GetFromEnd(), CVector2(400, 40));
    EXPECT_EQ(move->GetToStart(), CVector2(800, 80));
    EXPECT_EQ(move->GetToEnd(), CVector2(0, 0));
    Frame(1.0);
    // One of four seconds is a quarter of the way: the first object goes from 0,0 towards 400,40
    // and stands at 100,10, the second from 800,80 towards 0,0 and stands at 600,60.
    EXPECT_EQ(Values(With("object.getPosition(%hall/layer/rock)")), "100,10");
    EXPECT_EQ(Values(With("object.getPosition(%hall/layer/door)")), "600,60");

    // A new transition ends this one at once: the objects stand at their ends before the new run.
    Run(With(
        "level.moveObjectTransition(%hall/layer/door, %hall/layer/rock, 1, 0, 0, 0, 0, 5, 5, 6, 6, true)"));
    // A backward run begins at the end points, so the rock stands at 6,6 and not at its start 5,5.
    // The door's start and end are both 0,0.
    EXPECT_TRUE(Transition()->GetAnimator()->IsBackward());
    EXPECT_EQ(Values(With("object.getPosition(%hall/layer/rock)")), "6,6");
    EXPECT_EQ(Values(With("object.getPosition(%hall/layer/door)")), "0,0");
}

TEST_F(TransitionLibTest, OnlyObjectsOfTheLevelTakePart)
{
    // An id that names nothing and a string in place of an id give the same reason, whichever of
    // the two arguments is wrong.
    const std::string reason = "test:1: level.CLevelLib::alphaObjectTransition failed: Object(s) not found";
    EXPECT_EQ(ErrorOf(With("level.alphaObjectTransition(%hall/layer/rock, -1, 1)")), reason);
    EXPECT_EQ(ErrorOf(With("level.alphaObjectTransition('rock', %hall/layer/rock, 1)")), reason);
    EXPECT_FALSE(Transition());
    // Deleting an object of a running transition from a script ends the transition.
    Run(With("level.alphaObjectTransition(%hall/layer/rock, %hall/layer/door, 2)"));
    ASSERT_TRUE(Transition());
    Frame(0.5);
    Run(With("object.delete(%hall/layer/door)"));
    EXPECT_FALSE(Transition());
    // One more frame after the deletion: the level's update must cope with the object being gone.
    // A completed forward run would have hidden the rock.
    Frame(0.5);
    EXPECT_TRUE(Object("hall/layer/rock")->IsVisible());
}

} // namespace
} // namespace Engine::Test
