// moveOnPath in the object, camera and gui libraries: a temporary path animation along a copy of a
// spline of the scene, with its optional direction, angle offset and reverse, on a hand-set clock.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "animation/AnimationMan.h"
#include "animation/BezierPathAnimation.h"
#include "render/Renderer.h"
#include "scene/BezierSplineObject.h"
#include "scene/Camera.h"
#include "script/SceneScriptKit.h"

using namespace Engine;

namespace
{

// (0, 0) → (100, 0) → (100, 100) without handles, the spline placed at (10, 20): on screen the path runs
// from (10, 20) right to (110, 20), then down to (110, 120).
const char* const kSpline = "<BEZIER_SPLINE_OBJECT name='path' position='10;20'><INTERNAL><BEZIER_SPLINE>"
                            "<P pos='0;0'/><P pos='100;0'/><P pos='100;100'/>"
                            "</BEZIER_SPLINE></INTERNAL></BEZIER_SPLINE_OBJECT>";

// The renderer's current camera for as long as it lives.
class CCurrentCamera
{
public:
    // The camera gets its view size and its OnLoaded call before the renderer is told about it, so
    // whoever asks the renderer for its current camera finds one that is ready.
    CCurrentCamera()
    {
        mCamera.SetViewSize(1024.0f, 768.0f);
        mCamera.OnLoaded();
        CRenderer::SetInstance(&mRenderer);
        mRenderer.SetCamera(&mCamera);
    }
    // The destructor body runs before the members are destroyed, so the instance pointer is
    // cleared while the renderer and the camera both still exist.
    ~CCurrentCamera() { CRenderer::SetInstance(nullptr); }
    CCurrentCamera(const CCurrentCamera&) = delete;
    CCurrentCamera& operator=(const CCurrentCamera&) = delete;

    CRenderer mRenderer;
    CCamera mCamera;
};

// Loads a location with a spline and an object, then starts paths from Lua and steps time by hand.
// The animation manager is installed in the constructor, so it is already there when SetUp loads
// the location, and stays until after TearDown.
class MoveOnPathTest : public Engine::Test::CSceneScriptTest
{
protected:
    MoveOnPathTest() { CAnimationMan::SetInstance(&mAnimations); }
    ~MoveOnPathTest() override { CAnimationMan::SetInstance(nullptr); }

    // The base class comes first because the kit and the Lua state belong to it. The manual clock
    // is made after the location is loaded and becomes the current time manager from there on, so
    // game time counts from 0 when a test body starts.
    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        mKit.Put("Locations/trail/location.xml",
                 Engine::Test::LocationXml("trail", "",
                                           std::string(kSpline) + "<OBJECT name='mover' position='5;5'/>"));
        ASSERT_TRUE(mKit.Level().LoadLocationPack("trail"));
        mTime = std::make_unique<Engine::Test::CManualTime>();
        mMover = Trail("mover");
        mPath = Trail("path");
        ASSERT_TRUE(mMover && mPath);
        mMoverId = Id(mMover);
        mPathId = Id(mPath);
        // A starting angle other than 0 lets the tests tell an angle left alone (30) from one that
        // was set to 0.
        Run("object.setAngle(" + mMoverId + ", 30)");
    }

    // The clock goes last, so a current time manager still exists while the base class takes the
    // scene down.
    void TearDown() override
    {
        CSceneScriptTest::TearDown();
        mTime.reset();
    }

    // One frame of the game in miniature: the clock moves first so that the updates see the new
    // time, then the object and the animation manager update, and the kit closes the frame. Checks
    // made afterwards see the state after all four steps.
    void Frame(double iSeconds, CGameObject* iObject)
    {
        mTime->Advance(iSeconds);
        iObject->Update();
        mAnimations.Update();
        mKit.EndFrame();
    }

    // Objects of the test location sit below its layer, so "mover" is looked up as
    // "trail/layer/mover". SetUp asserts that both results are not null.
    CGameObject* Trail(const std::string& iName)
    {
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("trail/layer/" + iName);
    }

    // Position x, y and angle in degrees, as the script sees them.
    std::string Place(const std::string& iLibrary, const std::string& iId)
    {
        // A turn a rounding error short of zero reads as zero.
        Run("local x, y = " + iLibrary + ".getPosition(" + iId + ") local a = " + iLibrary + ".getAngle(" +
            iId + ") place_ = string.format('%.2f %.2f %.2f', x, y, a):gsub('%-0%.00', '0.00')");
        // gsub returns the text and a replacement count; assigning to the single variable place_
        // drops the count, so one string comes back.
        return Values("place_");
    }

    // The kind is checked before the static_cast, so a "tmp" animation of another kind gives null,
    // just as a missing one does. The pointer is of use only until the animation is released at
    // its end.
    CBezierPathAnimation* Temporary(CGameObject& iObject)
    {
        CAnimation* animation = iObject.GetAnimations().FindByName("tmp");
        return animation && animation->GetKind() == CAnimation::KindBezierPath
                   ? static_cast<CBezierPathAnimation*>(animation)
                   : nullptr;
    }

    CAnimationMan mAnimations;
    std::unique_ptr<Engine::Test::CManualTime> mTime;
    // Both objects belong to the loaded location; the fixture only borrows them.
    CGameObject* mMover = nullptr;
    CGameObject* mPath = nullptr;
    // IDs are kept as text because they are pasted straight into Lua code.
    std::string mMoverId;
    std::string mPathId;
};

TEST_F(MoveOnPathTest, ThreeArgumentsFollowThePathWithoutTurningAndReleaseAtTheEnd)
{
    Run("object.moveOnPath(" + mMoverId + ", " + mPathId + ", 2)");
    CBezierPathAnimation* path = Temporary(*mMover);
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->IsPlaying());
    EXPECT_FALSE(path->mFollowDirection.GetValue());
    EXPECT_FLOAT_EQ(path->mAngleOffset.GetValue(), 0.0f);
    EXPECT_FLOAT_EQ(path->GetDuration(), 2.0f);
    EXPECT_NE(path->GetPath(), mPath) << "the animation follows a copy";

    // The spline moving afterwards does not move the copy.
    Run("object.setPosition(" + mPathId + ", 500, 500)");
    // The advances add up. The path is 200 long and takes 2 s, so 100 units a second: after 0.5 s
    // x is 10 + 50 = 60; after 1.5 s the object is 50 down the second stretch, y = 20 + 50 = 70;
    // after 2 s it is at the end. The angle stays at 30 because the direction is not followed.
    const struct
    {
        double advance;
        const char* place;
    } steps[] = {
        {0.5, "60.00 20.00 30.00"},
        {1.0, "110.00 70.00 30.00"},
        {0.5, "110.00 120.00 30.00"},
    };
    for (const auto& step : steps)
    {
        Frame(step.advance, mMover);
        EXPECT_EQ(Place("object", mMoverId), step.place);
    }
    EXPECT_EQ(Values("object.getAnimationByName(" + mMoverId + ", 'tmp')"), "-1") << "released at its end";
    EXPECT_EQ(mMover->GetAnimations().GetCount(), 0u);
    // A frame after the release shows that the object stays where the path left it.
    Frame(1.0, mMover);
    EXPECT_EQ(Place("object", mMoverId), "110.00 120.00 30.00");
}

TEST_F(MoveOnPathTest, SixArgumentsTurnAlongTheReversedPathWithTheOffsetInDegrees)
{
    Run("object.moveOnPath(" + mMoverId + ", " + mPathId + ", 2, true, 90, true)");
    CBezierPathAnimation* path = Temporary(*mMover);
    ASSERT_TRUE(path);
    EXPECT_NEAR(path->mAngleOffset.GetValue(), 1.5707964f, 1e-6f) << "kept in radians";
    // Backwards: up from (110, 120) to (110, 20), facing -90° + 90°; then left to (10, 20), facing 180° +
    // 90°.
    Frame(0.5, mMover);
    // 50 of 200 units, counted from the far end: y = 120 - 50 = 70.
    EXPECT_EQ(Place("object", mMoverId), "110.00 70.00 0.00");
    Frame(1.0, mMover);
    // 150 units in all: 100 up to the corner, then 50 to the left, x = 110 - 50 = 60.
    EXPECT_EQ(Place("object", mMoverId), "60.00 20.00 270.00");
    Frame(0.5, mMover);
    EXPECT_EQ(Place("object", mMoverId), "10.00 20.00 270.00");
    // The spline of the scene still runs forwards.
    const auto& points = static_cast<CBezierSplineObject*>(mPath)->GetSpline().GetPoints();
    // These are the spline's own local points, without its position. Reversing must touch only the
    // copy, so the first is still (0, 0) and the last (100, 100).
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points.front().pos, CVector2(0, 0));
    EXPECT_EQ(points.back().pos, CVector2(100, 100));
}

// Lua itself counts 'yes' and 1 as true, so these arguments show that the library asks for real
// booleans and does not go by truthiness.
TEST_F(MoveOnPathTest, ValuesOfTheWrongTypeTakeTheDefaults)
{
    // Not booleans: no turning, not reversed; an offset that is no number is 0.
    Run("object.moveOnPath(" + mMoverId + ", " + mPathId + ", 2, 'yes', 'far', 1)");
    CBezierPathAnimation* path = Temporary(*mMover);
    ASSERT_TRUE(path);
    EXPECT_FALSE(path->mFollowDirection.GetValue());
    EXPECT_FLOAT_EQ(path->mAngleOffset.GetValue(), 0.0f);
    // Had the 1 counted as "reversed", the object would now be at (110, 70) and not on the first
    // stretch.
    Frame(0.5, mMover);
    EXPECT_EQ(Place("object", mMoverId), "60.00 20.00 30.00");
}

TEST_F(MoveOnPathTest, WrongCountsAndMissingSplinesAreErrors)
{
    // The object version accepts three or six arguments, so two, four, five and seven are refused.
    // The camera version has no object ID in front and takes two or five, so its case with four
    // fails. Every snippet is a single line, hence the common "test:1: " prefix.
    const std::string mover = mMoverId, path = mPathId;
    const struct
    {
        std::string code;
        std::string error;
    } cases[] = {
        {"object.moveOnPath(" + mover + ", " + path + ")", "Invalid number of arguments"},
        {"object.moveOnPath(" + mover + ", " + path + ", 1, true)", "Invalid number of arguments"},
        {"object.moveOnPath(" + mover + ", " + path + ", 1, true, 0)", "Invalid number of arguments"},
        {"object.moveOnPath(" + mover + ", " + path + ", 1, true, 0, false, 1)",
         "Invalid number of arguments"},
        {"object.moveOnPath(" + mover + ", 999, 1)",
         "object.CObjectLibImpl::moveOnPath failed: spline not found"},
        // An object that is no spline is no path.
        {"object.moveOnPath(" + mover + ", " + mover + ", 1, true, 0, false)",
         "object.CObjectLibImpl::moveOnPath failed: spline not found"},
        {"object.moveOnPath(999, " + path + ", 1)",
         "object.CObjectLibImpl::moveOnPath failed: object not found"},
        {"camera.moveOnPath(" + path + ", 1, true, 0)", "Invalid number of arguments"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c.code), "test:1: " + c.error) << c.code;
    // A refused call must leave no trace: no animation was added, and the mover keeps the place
    // and angle it had after SetUp.
    EXPECT_EQ(mMover->GetAnimations().GetCount(), 0u) << "nothing was started";
    EXPECT_EQ(Place("object", mMoverId), "5.00 5.00 30.00");
}

TEST_F(MoveOnPathTest, TheCameraFollowsASplineOfTheLocation)
{
    // A local of the test body, so the camera and renderer are gone before TearDown runs.
    CCurrentCamera current;
    CCamera& camera = current.mCamera;

    EXPECT_EQ(ErrorOf("camera.moveOnPath(" + mPathId + ", 2)"), "");
    Frame(1.5, &camera);
    EXPECT_EQ(Values("string.format('%.2f %.2f', camera.getPosition())"), "110.00 70.00");
    // The first path has run for 1.5 s of its 2 s, so it is still attached when the second one
    // starts.
    EXPECT_EQ(ErrorOf("camera.moveOnPath(" + mPathId + ", 2, true, 0, false)"), "");
    EXPECT_EQ(camera.GetAttachedAnimations().GetCount(), 2u) << "paths never replace one another";
    // The second path is halfway, exactly at the corner (110, 20), and the camera already faces
    // along the downward stretch, 90°. The first path ends within this frame, and the position
    // read is that of the second.
    Frame(1.0, &camera);
    EXPECT_EQ(Values("string.format('%.2f %.2f', camera.getPosition())"), "110.00 20.00");
    EXPECT_EQ(Values("string.format('%.2f', camera.getAngle())"), "90.00");

    // Released before the camera goes.
    Frame(2.0, &camera);
    EXPECT_EQ(camera.GetAnimations().GetCount(), 0u);
}

} // namespace

namespace
{

// The animation library's path functions reach the running path animation by its ID.
TEST_F(MoveOnPathTest, TheAnimationLibrarySetsDirectionAndOffsetInDegrees)
{
    Run("object.moveOnPath(" + mMoverId + ", " + mPathId + ", 2)");
    CBezierPathAnimation* path = Temporary(*mMover);
    ASSERT_TRUE(path);
    // The ID has to be read while the path is running; once it is released, the lookup by name
    // gives -1.
    const std::string id = Values("object.getAnimationByName(" + mMoverId + ", 'tmp')");
    EXPECT_EQ(Values("animation.getFollowDirection(" + id + "), animation.getAngleOffset(" + id + ")"),
              "false,0");
    // Scripts speak degrees while the property holds radians: 90 is stored as π/2 and read back as
    // 90.
    Run("animation.setFollowDirection(" + id + ", true) animation.setAngleOffset(" + id + ", 90)");
    EXPECT_TRUE(path->mFollowDirection.GetValue());
    EXPECT_FLOAT_EQ(path->mAngleOffset.GetValue(), 3.14159265f / 2.0f);
    EXPECT_EQ(Values("string.format('%.3f', animation.getAngleOffset(" + id + "))"), "90.000");
    // Along the first, rightward stretch the object now faces right, turned by the offset.
    Frame(0.5, mMover);
    // Rightward is 0°, plus the offset of 90, which replaces the starting angle of 30.
    EXPECT_EQ(Place("object", mMoverId), "60.00 20.00 90.00");
}

} // namespace
