// Path animations on game time: where the object stands and which way it faces along a two-segment
// spline, under a transformed parent, backwards, looping, at the end, and read back from a record.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "animation/AnimationFactory.h"
#include "animation/AnimationKit.h"
#include "animation/BezierPathAnimation.h"
#include "scene/BezierSplineObject.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

// The tests read objects from short XML texts, drive a path animation either with kit frames or by
// writing mProgress directly, and compare the object's position and angle with values worked out
// by hand. Each test builds its CAnimationKit first: the constructor installs the manager
// instances, and objects declared later are destroyed while those instances are still set. Most
// expectations come from one shape, the two-segment corner placed at (10, 20), so a path point (x,
// y) lands at (10 + x, 20 + y) for an object without a parent. Later tests take the same animation
// through copying, nesting and binary records.
constexpr float kPi = 3.14159265f;

// (0, 0) → (100, 0) → (100, 100) without handles: two straight segments, along +x and then along +y.
const char* const kCorner = "<P pos='0;0'/><P pos='100;0'/><P pos='100;100'/>";

// An object at (5, 5) facing 0.5 with one path animation "p"; the path object is placed at (10, 20).
std::string Mover(const std::string& iAnimation, const std::string& iPoints = kCorner,
                  const std::string& iPathTag = "BEZIER_SPLINE_OBJECT")
{
    return "<OBJECT name='mover' position='5;5' angle='0.5'><ANIMATIONS><BEZIER_PATH name='p' " + iAnimation +
           "><INTERNAL><" + iPathTag + " name='path' position='10;20'><INTERNAL><BEZIER_SPLINE>" + iPoints +
           "</BEZIER_SPLINE></INTERNAL></" + iPathTag + "></INTERNAL></BEZIER_PATH></ANIMATIONS></OBJECT>";
}

CBezierPathAnimation& PathOf(CGameObject& iObject)
{
    // The kind is compared before the downcast because static_cast checks nothing at run time. The
    // name "p" is the one Mover and NestedPaths write.
    CAnimation* animation = iObject.GetAnimations().FindByName("p");
    EXPECT_TRUE(animation && animation->GetKind() == CAnimation::KindBezierPath);
    return *static_cast<CBezierPathAnimation*>(animation);
}

// A parent at (50, 50) scaled by 2 with the object read from iXml linked under it.
struct CLinked
{
    explicit CLinked(const std::string& iXml)
        : parent(CAnimationKit::Make("<OBJECT name='parent' "
                                     "position='50;50' scale='2;2'/>"))
    {
        std::unique_ptr<CGameObject> owned = CAnimationKit::Make(iXml);
        // The raw pointer has to be taken before release(), which empties owned while the object
        // passes to the parent's children.
        child = owned.get();
        EXPECT_TRUE(parent->GetChildren().Add(owned.release()));
    }
    // The local position under the parent of a point of the path's own frame.
    static CVector2 Local(float iX, float iY) { return {(10 + iX - 50) / 2, (20 + iY - 50) / 2}; }

    std::unique_ptr<CGameObject> parent;
    CGameObject* child;
};

TEST(BezierPath, ThePlaceOnThePathFollowsGameTimeThroughTheParentsTransform)
{
    CAnimationKit kit;
    CLinked linked(Mover("duration='2' on_stop=\"note('stop')\""));
    CBezierPathAnimation& path = PathOf(*linked.child);
    path.Play();
    // Local(0, 0) is (-20, -15): the path's place (10, 20) less the parent's (50, 50), halved by
    // the scale. Play alone puts the object there, before a frame has run.
    const CVector2 start = CLinked::Local(0, 0);
    ExpectNear(linked.child->GetPosition(), start.x, start.y);
    // Two seconds over two segments give one second to each. With the handles on the end points
    // the share covered is 3t² - 2t³, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625, or 15.625 of
    // the 100 units, while t = 0.5 gives exactly half.
    struct CStep
    {
        double advance;
        CVector2 expected;
    };
    // A quarter into a segment without handles is 0.15625 of the way: the curve, not a straight line.
    const CStep steps[] = {
        {0.25, CLinked::Local(15.625f, 0)}, {0.25, CLinked::Local(50, 0)},   {0.5, CLinked::Local(100, 0)},
        {0.5, CLinked::Local(100, 50)},     {0.5, CLinked::Local(100, 100)}, {1.0, CLinked::Local(100, 100)},
    };
    double time = 0;
    for (const CStep& step : steps)
    {
        time += step.advance;
        SCOPED_TRACE(time);
        // The clock reaches the duration of 2 on the fifth step; the sixth goes a second beyond
        // it, so a stop handler run twice would show as "stop stop" in the trace.
        kit.Frame(step.advance, {linked.child});
        ExpectNear(linked.child->GetPosition(), step.expected.x, step.expected.y);
        EXPECT_NEAR(linked.child->GetAngle(), 0.5f, 1e-6f) << "turned only when following the direction";
    }
    EXPECT_FALSE(path.IsStarted());
    EXPECT_EQ(kit.Trace(), "stop") << "it ends once, on the last point";

    // The parent's transform was taken when the animation was attached: moving the parent later moves
    // the object on screen with it.
    linked.parent->mPosition.SetValue(CVector2(0, 0));
    // Writing the progress places the object even though the animation has already stopped. The
    // expected local position is still (30, -15), taken with the parent at (50, 50); the parent's
    // new position would have given (55, 10).
    path.mProgress.SetValue(1.0f);
    const CVector2 corner = CLinked::Local(100, 0);
    ExpectNear(linked.child->GetPosition(), corner.x, corner.y);
}

TEST(BezierPath, FollowingTheDirectionTurnsTheObjectInThePathsOwnFrame)
{
    CAnimationKit kit;
    // The path object itself is turned a quarter: positions turn with it, the angle does not.
    std::string xml = Mover("duration='2' follow_direction='1' angle_offset='0.25'");
    // The search finds the path object and not the mover, whose position is written as '5;5'. The
    // angle attribute is slipped in right behind it.
    xml.replace(xml.find("position='10;20'"), std::strlen("position='10;20'"),
                "position='10;20' angle='1.5'");
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(xml);
    CBezierPathAnimation& path = PathOf(*object);
    path.Play();
    struct CStep
    {
        double advance;
        float angle;
    };
    // The running times are 0.5, 0.95, 1.5 and 2.5. The first two lie on the segment along +x,
    // whose direction is 0, so only the offset of 0.25 remains; the others see +y, a quarter turn.
    // The path's own angle of 1.5 is in none of the expected values.
    const CStep steps[] = {
        {0.5, 0.25f},
        {0.45, 0.25f},
        {0.55, kPi / 2 + 0.25f},
        // At the last point there is no way on: the object keeps facing as it came.
        {1.0, kPi / 2 + 0.25f},
    };
    for (const CStep& step : steps)
    {
        kit.Frame(step.advance, {object.get()});
        SCOPED_TRACE(path.GetProgress());
        EXPECT_NEAR(object->GetAngle(), step.angle, 1e-4f);
    }
    // The end point of the turned path: (100, 100) turned by 1.5 and moved to (10, 20).
    const float c = std::cos(1.5f), s = std::sin(1.5f);
    // The matrix is first compared with the rotation written out by hand, about (-82.7, 126.8),
    // and then serves as the reference for the object, which by now stands on the last point.
    const CVector2 end = path.GetPath()->GetWorldMatrix().Transform({100, 100});
    ExpectNear(end, 10 + 100 * c - 100 * s, 20 + 100 * s + 100 * c, 1e-3f);
    ExpectNear(object->GetPosition(), end.x, end.y);

    // The offset is changed while following is off, so the old angle has to survive the next
    // progress change. Once following is on again, progress 0.6 is still on the +x segment and the
    // angle becomes 0 + (-1).
    path.mAngleOffset.SetValue(-1.0f);
    path.mFollowDirection.SetValue(false);
    path.mProgress.SetValue(0.5f);
    EXPECT_NEAR(object->GetAngle(), kPi / 2 + 0.25f, 1e-4f) << "without following, the angle is left alone";
    path.mFollowDirection.SetValue(true);
    path.mProgress.SetValue(0.6f);
    EXPECT_NEAR(object->GetAngle(), -1.0f, 1e-4f);
}

TEST(BezierPath, AReversedCopyRunsTheCurveBackwards)
{
    CAnimationKit kit;
    // Curved segments: the handles have to swap sides for the reversed curve to be the same curve.
    std::unique_ptr<CGameObject> spline =
        CAnimationKit::Make("<BEZIER_SPLINE_OBJECT name='s' position='-7;3'><INTERNAL><BEZIER_SPLINE>"
                            "<P pos='0;0' left_pos='-9;-9' right_pos='30;40'/><P pos='100;0' "
                            "left_pos='-20;50' right_pos='10;-60'/>"
                            "<P pos='100;100' left_pos='40;0' "
                            "right_pos='5;5'/></BEZIER_SPLINE></INTERNAL></BEZIER_SPLINE_OBJECT>");
    auto& source = static_cast<CBezierSplineObject&>(*spline);
    std::unique_ptr<CGameObject> forwardObject = CAnimationKit::Make("<OBJECT name='f'/>");
    std::unique_ptr<CGameObject> backwardObject = CAnimationKit::Make("<OBJECT name='b'/>");
    // The animations hold plain pointers to their objects. Declaring them after the objects means
    // they are destroyed first.
    CBezierPathAnimation forward("f", forwardObject.get());
    CBezierPathAnimation backward("b", backwardObject.get());
    forward.SetPath(source, false);
    backward.SetPath(source, true);
    for (CBezierPathAnimation* animation : {&forward, &backward})
    {
        animation->mDuration.SetValue(2.0f);
        animation->mFollowDirection.SetValue(true);
        // No frame is run in this test: after activation the progress is set by hand, so both
        // animations can be held at exactly matching points.
        animation->Activate();
    }
    // With a duration of 2, progress p on the reversed path must meet 2 - p on the forward one:
    // 0.3 is compared with 1.7, for example. The last round leaves the backward object at the end
    // of its path, which the check after the loop relies on.
    for (float progress : {0.0f, 0.3f, 0.5f, 1.0f, 1.35f, 2.0f})
    {
        SCOPED_TRACE(progress);
        forward.mProgress.SetValue(2.0f - progress);
        backward.mProgress.SetValue(progress);
        ExpectNear(backwardObject->GetPosition(), forwardObject->GetPosition().x,
                   forwardObject->GetPosition().y, 1e-2f);
    }
    // It ends on the spline's first point, placed as the spline was.
    ExpectNear(backwardObject->GetPosition(), -7, 3);
    // The spline in the scene is left as it was.
    ASSERT_EQ(source.GetSpline().GetPoints().size(), 3u);
    ExpectNear(source.GetSpline().GetPoints()[0].right, 30, 40);
    ExpectNear(source.GetSpline().GetPoints()[2].pos, 100, 100);
    // SetPath works on a copy, which is why reversing leaves the source's points and handles in
    // place. The copy carries no registry id of its own.
    EXPECT_NE(backward.GetPath(), &source);
    EXPECT_EQ(backward.GetPath()->GetId(), CRegistryObject::kNoId);
}

TEST(BezierPath, ALoopWrapsAroundAndKeepsRunning)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object =
        CAnimationKit::Make(Mover("duration='2' loop='1' start_playing='1'"));
    CBezierPathAnimation& path = PathOf(*object);
    EXPECT_TRUE(path.IsPlaying()) << "start_playing";
    kit.Frame(2.5, {object.get()});
    // 2.5 seconds on a duration of 2 wraps to 0.5, the middle of the first segment: (50, 0) moved
    // by (10, 20) is (60, 20). Two more seconds are one whole round and lead back to the same
    // point.
    EXPECT_NEAR(path.GetProgress(), 0.5f, 1e-5f);
    ExpectNear(object->GetPosition(), 60, 20);
    kit.Frame(2.0, {object.get()});
    ExpectNear(object->GetPosition(), 60, 20);
    EXPECT_TRUE(path.IsPlaying());
}

TEST(BezierPath, PathsThatCannotBeFollowedLeaveTheObjectAlone)
{
    CAnimationKit kit;
    // Two cases lack a segment to follow and two lack time. A duration of 0.00005 is above zero
    // and still counts as too short.
    const struct
    {
        const char* what;
        std::string xml;
    } cases[] = {
        {"one point", Mover("duration='2'", "<P pos='40;40'/>")},
        {"no points", Mover("duration='2'", "")},
        {"too short", Mover("duration='0.00005'")},
        {"no time at all", Mover("duration='0'")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CGameObject> object = CAnimationKit::Make(c.xml);
        CBezierPathAnimation& path = PathOf(*object);
        // The path object is read in all four cases, so it is not a missing path that keeps the
        // object still.
        ASSERT_TRUE(path.GetPath());
        path.Play();
        kit.Frame(1.0, {object.get()});
        kit.Frame(2.0, {object.get()});
        ExpectNear(object->GetPosition(), 5, 5);
        EXPECT_FLOAT_EQ(object->GetAngle(), 0.5f);
    }
}

TEST(BezierPath, ReadingNeedsInternalAndTakesThePathUnderAnyTag)
{
    CAnimationKit kit;
    // The same element is read under its usual tag and under ROUTE, and must give the same three
    // points and the same movement.
    for (const char* tag : {"BEZIER_SPLINE_OBJECT", "ROUTE"})
    {
        SCOPED_TRACE(tag);
        std::unique_ptr<CGameObject> object = CAnimationKit::Make(Mover("duration='2'", kCorner, tag));
        CBezierPathAnimation& path = PathOf(*object);
        ASSERT_TRUE(path.GetPath());
        EXPECT_EQ(path.GetPath()->GetSpline().GetPoints().size(), 3u);
        path.Play();
        kit.Frame(1.0, {object.get()});
        // The path's own position counts.
        ExpectNear(object->GetPosition(), 110, 20);
    }

    std::unique_ptr<CAnimation> made = CreateAnimationByName("BEZIER_PATH", nullptr);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetClassFlags(), 0x806u);
    EXPECT_EQ(CreateAnimationByKind(10, nullptr)->GetKind(), CAnimation::KindBezierPath);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<BEZIER_PATH duration='3' follow_direction='1' angle_offset='2'/>"));
    // Reading fails for want of the path, yet the animation's own attributes have been taken by
    // then, as the next three checks show.
    EXPECT_FALSE(made->ReadXml(document.document_element())) << "without INTERNAL";
    auto& unread = static_cast<CBezierPathAnimation&>(*made);
    EXPECT_FLOAT_EQ(unread.GetDuration(), 3.0f);
    EXPECT_TRUE(unread.mFollowDirection.GetValue());
    EXPECT_FLOAT_EQ(unread.mAngleOffset.GetValue(), 2.0f);
}

// Each level's path object declares the next level's path animation.
std::string NestedPaths(int iLevels)
{
    // The text grows from the inside out: each pass wraps what is there in one more path, so the
    // innermost path object has an empty ANIMATIONS. The two points per spline are what ReadDepth
    // looks for.
    std::string text;
    for (int i = 0; i < iLevels; ++i)
        text = "<BEZIER_PATH name='p' duration='1'><INTERNAL><BEZIER_SPLINE_OBJECT><ANIMATIONS>" + text +
               "</ANIMATIONS><INTERNAL><BEZIER_SPLINE><P/><P pos='1;1'/></BEZIER_SPLINE></INTERNAL>"
               "</BEZIER_SPLINE_OBJECT></INTERNAL></BEZIER_PATH>";
    return "<OBJECT name='o'><ANIMATIONS>" + text + "</ANIMATIONS></OBJECT>";
}

// How many levels down the paths were read with their points.
int ReadDepth(CGameObject& iObject)
{
    // The break skips the increment, so only paths found with both points are counted. For three
    // levels the walk goes object, path, path, path, finds no animation "p" on the last one and
    // returns 3.
    int depth = 0;
    for (CGameObject* object = &iObject; object; ++depth)
    {
        CAnimation* animation = object->GetAnimations().FindByName("p");
        CBezierSplineObject* path =
            animation ? static_cast<CBezierPathAnimation*>(animation)->GetPath() : nullptr;
        if (!path || path->GetSpline().GetPoints().size() != 2)
            break;
        object = path;
    }
    return depth;
}

TEST(BezierPath, PathsNestedInPathsAreReadOnlyAsDeepAsAGameCouldWant)
{
    CAnimationKit kit;
    // The temporary object lives until the end of the full expression, long enough for ReadDepth
    // to walk it.
    EXPECT_EQ(ReadDepth(*CAnimationKit::Make(NestedPaths(3))), 3);
    const int deep = ReadDepth(*CAnimationKit::Make(NestedPaths(300)));
    // Only a range is held here: at least 8 levels must be read, and 300 must be cut off
    // somewhere.
    EXPECT_GE(deep, 8);
    EXPECT_LT(deep, 300);
}

TEST(BezierPath, PathsOnOneObjectRunSideBySideAndTheLastAppliedWins)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(Mover("duration='2'"));
    CBezierPathAnimation& first = PathOf(*object);
    first.Play();
    auto copy = std::make_unique<CBezierPathAnimation>("q", object.get());
    copy->CopyFrom(first);
    // The saved position and angle are those from before the path took hold, so the copy takes
    // them from the first animation and not from where the object stands now.
    ExpectNear(copy->GetSavedPosition(), first.GetSavedPosition().x, first.GetSavedPosition().y);
    EXPECT_FLOAT_EQ(copy->GetSavedAngle(), 0.5f);
    ASSERT_TRUE(copy->GetPath());
    EXPECT_NE(copy->GetPath(), first.GetPath()) << "a copy has a path of its own";
    EXPECT_EQ(copy->GetPath()->GetSpline().GetPoints().size(), 3u);
    ExpectNear(copy->GetPath()->GetPosition(), 10, 20);
    copy->mDuration.SetValue(1.0f);
    // The pointer is kept because the move hands the copy to the object's animations and leaves
    // the unique_ptr empty.
    CBezierPathAnimation* second = copy.get();
    object->GetAnimations().Add(std::move(copy));

    // An animation conflicts with itself but not with another path on the same object, whichever
    // of the two is asked, so both stay attached.
    EXPECT_TRUE(first.ConflictsWith(&first));
    EXPECT_FALSE(first.ConflictsWith(second));
    EXPECT_FALSE(second->ConflictsWith(&first));
    second->Play();
    EXPECT_EQ(object->GetAttachedAnimations().GetCount(), 2u);
    // Progress 0.5 of 2 on the first, of 1 on the second: the second is applied last.
    kit.Frame(0.5, {object.get()});
    EXPECT_TRUE(first.IsPlaying() && second->IsPlaying());
    // Half a second is a quarter of the first path, (60, 20), and half of the second, the corner
    // at (110, 20). The corner is what remains.
    ExpectNear(object->GetPosition(), 110, 20);

    // Taken off, the path leaves the object where it is.
    second->Deactivate();
    first.Deactivate();
    ExpectNear(object->GetPosition(), 110, 20);
}

TEST(BezierPath, ARecordResumesAtItsProgressAndCarriesItsPath)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object =
        CAnimationKit::Make(Mover("duration='2' start_playing='1' follow_direction='1' angle_offset='0.25'"));
    kit.Frame(0.5, {object.get()});
    ExpectNear(object->GetPosition(), 60, 20);
    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(*object, saved));
    // The original is destroyed before the record is read, so the restored object can draw on
    // nothing but the stream.
    object.reset();

    // Writing left the stream at its end; reading has to start from the beginning.
    saved.Seek(0, 0);
    std::unique_ptr<CGameObject> restored = CreateObjectByKind(0, "");
    ASSERT_TRUE(DeserializeObject(*restored, saved));
    CBezierPathAnimation& path = PathOf(*restored);
    EXPECT_TRUE(path.IsPlaying());
    EXPECT_FLOAT_EQ(path.GetProgress(), 0.5f);
    ExpectNear(path.GetSavedPosition(), 5, 5);
    EXPECT_FLOAT_EQ(path.GetSavedAngle(), 0.5f);
    EXPECT_TRUE(path.mFollowDirection.GetValue());
    ASSERT_TRUE(path.GetPath());
    ExpectNear(path.GetPath()->GetPosition(), 10, 20);
    // No frame has run since reading: the record itself puts the object back at progress 0.5.
    ExpectNear(restored->GetPosition(), 60, 20);

    kit.Frame(1.0, {restored.get()});
    EXPECT_FLOAT_EQ(path.GetProgress(), 1.5f);
    ExpectNear(restored->GetPosition(), 110, 70);
    EXPECT_NEAR(restored->GetAngle(), kPi / 2 + 0.25f, 1e-4f);
    kit.Frame(1.0, {restored.get()});
    ExpectNear(restored->GetPosition(), 110, 120);
    EXPECT_FALSE(path.IsStarted());
}

TEST(BezierPath, ARecordReadForALinkedObjectPlacesItAtOnce)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(Mover("duration='2'"));
    CBezierPathAnimation& source = PathOf(*object);
    source.Play();
    source.mProgress.SetValue(0.5f);
    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(source, saved));

    CLinked linked("<OBJECT name='other' position='1;1'/>");
    saved.Seek(0, 0);
    CBezierPathAnimation read("", linked.child);
    ASSERT_TRUE(DeserializeObject(read, saved));
    // The expected point is (5, -15), worked out with the new owner's parent. The source had no
    // parent and would stand at (60, 20) for the same progress.
    const CVector2 expected = CLinked::Local(50, 0);
    ExpectNear(linked.child->GetPosition(), expected.x, expected.y);
}

TEST(BezierPath, DamagedRecordsAreRefused)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(Mover("duration='2'"));
    CMemoryStream saved(256);
    ASSERT_TRUE(SerializeObject(PathOf(*object), saved));
    const uint32_t size = saved.GetSize();
    // Every proper prefix is tried, from the empty one to one byte short. Besides being refused,
    // it must not leave a half-read path behind.
    for (uint32_t cut = 0; cut < size; ++cut)
    {
        CMemoryStream shortened(256, saved.GetData(), cut);
        CBezierPathAnimation read("", nullptr);
        EXPECT_FALSE(DeserializeObject(read, shortened)) << cut;
        EXPECT_FALSE(read.GetPath()) << cut;
    }
    // The point count sits before the last three points (six floats each): a huge one is refused unread.
    std::vector<uint8_t> bytes(saved.GetData(), saved.GetData() + size);
    // Three points of six four-byte floats take 72 bytes and the count 4, so it starts 76 bytes
    // before the end. The check for 3 below proves that the offset hits the count before it is
    // overwritten.
    const size_t countAt = size - 3 * 24 - 4;
    uint32_t count;
    std::memcpy(&count, bytes.data() + countAt, 4);
    ASSERT_EQ(count, 3u);
    count = 0x7fffffffu;
    std::memcpy(bytes.data() + countAt, &count, 4);
    CMemoryStream damaged(256, bytes.data(), size);
    CBezierPathAnimation read("", nullptr);
    EXPECT_FALSE(DeserializeObject(read, damaged));

    CMemoryStream whole(256, saved.GetData(), size);
    // The animation that has just refused the damaged record reads the whole one, so a refusal
    // leaves it usable.
    EXPECT_TRUE(DeserializeObject(read, whole));
    EXPECT_EQ(read.GetPath()->GetSpline().GetPoints().size(), 3u);
}

} // namespace
} // namespace Engine::Test
