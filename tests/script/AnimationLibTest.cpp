// The animation functions of the script libraries on a loaded location with game time on a hand-set
// clock: the temporary animations of `object`, `gui` and `sprite`, the global library, the `animation`
// library on a declared animation, and the `camera` library on the renderer's current camera.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "animation/AnimationMan.h"
#include "render/Material.h"
#include "render/Renderer.h"
#include "render/SmoothMaterialImp.h"
#include "scene/Camera.h"
#include "scene/Sprite.h"
#include "script/SceneScriptKit.h"

using namespace Engine;

namespace
{

// The location "yard" holds a sprite with a declared four-second angle animation; the global library
// holds a two-second slide.
const char* const kLibrary =
    "<LIBRARY><ANIMATIONS>"
    "<VECTOR2_PROPERTY name='slide' property='position' duration='2'><KEYS>"
    "<KEY time='0' value='0;0'/><KEY time='2' value='10;20'/></KEYS></VECTOR2_PROPERTY>"
    "</ANIMATIONS></LIBRARY>";

// The angle grows by 1 per second, so for this animation the angle in radians and the progress in
// seconds are the same number, and the tests can check one against the other.
const char* const kYard = "<SPRITE name='well' size='10;10'><ANIMATIONS>"
                          "<FLOAT_PROPERTY name='spin' property='angle' duration='4'><KEYS>"
                          "<KEY time='0' value='0'/><KEY time='4' value='4'/></KEYS></FLOAT_PROPERTY>"
                          "</ANIMATIONS></SPRITE>";

// A renderer that was never started, whose current camera is a camera at the origin showing 1024 × 768
// world units in its 1024 × 768 viewport.
class CCameraStage
{
public:
    // Makes the renderer the current instance and gives it the camera, which is all the camera
    // library needs to find its target. The view size is set before OnLoaded, so the camera is
    // complete when the renderer receives it.
    CCameraStage()
    {
        mCamera.SetViewSize(1024.0f, 768.0f);
        mCamera.OnLoaded();
        CRenderer::SetInstance(&mRenderer);
        mRenderer.SetCamera(&mCamera);
    }
    // Runs before the members are destroyed, so the instance is cleared while the renderer it
    // points to still exists.
    ~CCameraStage() { CRenderer::SetInstance(nullptr); }
    // The instance and the renderer's camera point into this very object; a copy would not be the
    // stage the scripts see.
    CCameraStage(const CCameraStage&) = delete;
    CCameraStage& operator=(const CCameraStage&) = delete;

    CRenderer mRenderer;
    CCamera mCamera;
};

// Runs script text against a loaded scene. A test starts something with Run, lets time pass
// through Frame, and reads the outcome back either through the script (Numbers, ExpectNumbers,
// Values) or from the C++ objects. Scripts address objects by number, so With puts an object's ID
// into the text first.
class AnimationLibTest : public Engine::Test::CSceneScriptTest
{
protected:
    // Declared animations are registered as their objects are read: the manager comes first.
    AnimationLibTest() { CAnimationMan::SetInstance(&mAnimations); }
    // This body runs after TearDown but before mAnimations is destroyed, so the scene is taken
    // down with the manager still registered.
    ~AnimationLibTest() override { CAnimationMan::SetInstance(nullptr); }

    void SetUp() override
    {
        CSceneScriptTest::SetUp();
        // The location file has to be in the kit before the level loads the pack that reads it.
        mKit.Put("Locations/yard/location.xml", Engine::Test::LocationXml("yard", "", kYard));
        ASSERT_TRUE(mKit.Level().LoadLocationPack("yard"));
        pugi::xml_document library;
        ASSERT_TRUE(library.load_string(kLibrary));
        // Fills the global library, from which object.playGlobalAnimation later takes 'slide'.
        ASSERT_TRUE(mAnimations.LoadLibrary(library.document_element()));
        // From here on game time is the test's.
        mTime = std::make_unique<Engine::Test::CManualTime>();
    }

    void TearDown() override
    {
        // The clock outlives the scene, so whatever runs during the tear-down still reads the
        // test's time.
        CSceneScriptTest::TearDown();
        mTime.reset();
    }

    // One frame as the main loop runs it: time moves on, the objects advance their animations, the
    // manager lets finished script animations go, and the frame ends.
    void Frame(double iSeconds, std::initializer_list<CGameObject*> iObjects)
    {
        // Time has to move before the objects update, or they would advance by nothing in this
        // frame. An object that is not in the list is not updated at all, so a test must name each
        // one whose animations it wants to see move.
        mTime->Advance(iSeconds);
        for (CGameObject* object : iObjects)
            object->Update();
        // Coming after the objects, this releases an animation in the same frame in which it ends.
        // The tests rely on that when they expect a count of 0 right after Frame.
        mAnimations.Update();
        mKit.EndFrame();
    }

    // The numbers an expression list yields (only its last call gives more than one).
    std::vector<double> Numbers(const std::string& iExpression)
    {
        // The expressions become a table constructor, where Lua cuts each call but the last to one
        // value: "object.getAngle(@), object.getPosition(@)" gives three numbers. The table goes
        // through a global because the result is read from C++ afterwards. An error is reported
        // with EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_EQ(ErrorOf("numbers_ = {" + iExpression + "}"), "") << iExpression;
        lua_State* L = State();
        std::vector<double> values;
        lua_getglobal(L, "numbers_");
        if (lua_istable(L, -1))
            for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i)
            {
                // Lua tables count from 1, hence the loop's bounds.
                lua_rawgeti(L, -1, i);
                // A value that is no number becomes NAN instead of being skipped. The later values
                // keep their places, and EXPECT_NEAR fails on the NAN itself.
                values.push_back(lua_isnumber(L, -1) ? lua_tonumber(L, -1) : NAN);
                // Takes the element off again so that the table is back at index -1 for the next
                // round.
                lua_pop(L, 1);
            }
        // Removes the table, or whatever else the global held, and leaves the stack as it was
        // found.
        lua_pop(L, 1);
        return values;
    }

    void ExpectNumbers(const std::string& iExpression, const std::vector<double>& iExpected,
                       double iTolerance = 1e-3)
    {
        std::vector<double> actual = Numbers(iExpression);
        // The sizes must agree before the loop indexes both lists. A mismatch leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(actual.size(), iExpected.size()) << iExpression;
        for (size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], iExpected[i], iTolerance) << iExpression << " value " << i;
    }

    // Replaces every "@" in the text by the ID.
    static std::string With(std::string iCode, const std::string& iId)
    {
        // The search goes on behind the inserted ID, so text that was just put in is not searched
        // again. In "object.move(@, 0" the "@" is at 12; with the ID "57" the next search starts
        // at 14.
        for (size_t at = iCode.find('@'); at != std::string::npos; at = iCode.find('@', at + iId.size()))
            iCode.replace(at, 1, iId);
        return iCode;
    }

    CGameObject* Yard(const std::string& iPath)
    {
        // Objects of the location are registered under its name and its layer: "well" is looked up
        // as "yard/layer/well".
        return mKit.Level().GetObjectRegistry().FindByName<CGameObject>("yard/layer/" + iPath);
    }

    CAnimationMan mAnimations;
    std::unique_ptr<Engine::Test::CManualTime> mTime;
};

// One row of the table below: a call that starts a two-second animation, the expression that reads
// the animated values back, and what it must give after one second and after two. In both texts
// "@" stands for the object's ID.
struct CTemporaryCase
{
    const char* start;
    const char* read;
    std::vector<double> middle;
    std::vector<double> end;
};

TEST_F(AnimationLibTest, TemporaryAnimationsRunTheirCourseAndAreReleased)
{
    const CTemporaryCase cases[] = {
        {"object.move(@, 0, 0, 100, -50, 2)", "object.getPosition(@)", {50, -25}, {100, -50}},
        {"object.rotate(@, 10, 90, 2)", "object.getAngle(@)", {50}, {90}},
        {"object.scale(@, 1, 1, 3, 5, 2)", "object.getScale(@)", {2, 3}, {3, 5}},
        {"object.size(@, 10, 10, 30, 50, 2)", "object.getSize(@)", {20, 30}, {30, 50}},
        // a, r, g, b; 300 is clamped to 255, and colours step by whole units toward zero.
        {"sprite.animateColor(@, 255, 0, 0, 0, 55, 200, 100, 300, 2)",
         "sprite.getAlpha(@), sprite.getColor(@)",
         {155, 100, 50, 127},
         {55, 200, 100, 255}},
        {"sprite.animateTexRect(@, 0, 0, 1, 1, 0.5, 0.25, 2, 3, 2)",
         "sprite.getTextureRect(@)",
         {0.25, 0.125, 1.5, 2},
         {0.5, 0.25, 2, 3}},
    };
    // The rows share one object. That works because each row ends with its animation released, so
    // the next one starts on an object without any.
    for (const CTemporaryCase& c : cases)
    {
        // Names the row in each failure message below, as the checks themselves look alike for all
        // rows.
        SCOPED_TRACE(c.start);
        CGameObject* rock = Location("rock");
        ASSERT_TRUE(rock);
        const std::string id = Id(rock);
        Run(With(c.start, id));
        Frame(1.0, {rock});
        ExpectNumbers(With(c.read, id), c.middle);
        // Temporary animations go by the name 'tmp'. The number is kept in a script global so that
        // the same handle can be tried again after the release.
        Run(With("tmp_ = object.getAnimationByName(@, 'tmp')", id));
        EXPECT_EQ(Values(With("animation.isValid(tmp_), object.isAnimationPlaying(@)", id)), "true,true");
        EXPECT_EQ(rock->GetAnimations().GetCount(), 1u);

        // The second second completes the duration. The end values must be met exactly, and the
        // handle kept in tmp_ must stop being valid.
        Frame(1.0, {rock});
        ExpectNumbers(With(c.read, id), c.end);
        EXPECT_EQ(Values(With("animation.isValid(tmp_), object.isAnimationPlaying(@), "
                              "object.getAnimationByName(@, 'tmp')",
                              id)),
                  "false,false,-1");
        // The object must have let go of the animation in both of its lists, not merely have
        // stopped playing it.
        EXPECT_EQ(rock->GetAnimations().GetCount(), 0u);
        EXPECT_EQ(rock->GetAttachedAnimations().GetCount(), 0u);
        // Released, it writes nothing any more.
        Frame(1.0, {rock});
        ExpectNumbers(With(c.read, id), c.end);
    }
}

TEST_F(AnimationLibTest, GuiObjectsAnimateThroughTheGuiLibrary)
{
    CGameObject* pic = GUI("menu/pic");
    ASSERT_TRUE(pic);
    const std::string id = Id(pic);
    // Two temporary animations run on one object at the same time, each on its own property.
    Run(With("gui.move(@, 0, 0, 40, 80, 2) gui.animateColor(@, 0, 0, 0, 0, 200, 100, 50, 20, 2)", id));
    // Half a second is a quarter of the course: the position is 40 / 4 and 80 / 4. The colour's
    // third value is 50 / 4 = 12.5, which is cut to 12.
    Frame(0.5, {pic});
    ExpectNumbers(With("gui.getPosition(@)", id), {10, 20});
    ExpectNumbers(With("gui.getAlpha(@), gui.getColor(@)", id), {50, 25, 12, 5});
    EXPECT_EQ(Values(With("gui.isAnimationPlaying(@)", id)), "true");
    Frame(1.5, {pic});
    ExpectNumbers(With("gui.getPosition(@)", id), {40, 80});
    // The lookup gives -1 only if neither of the two animations is left, as both would answer to
    // 'tmp'.
    EXPECT_EQ(Values(With("gui.isAnimationPlaying(@), gui.getAnimationByName(@, 'tmp')", id)), "false,-1");
}

TEST_F(AnimationLibTest, AnimateTextureCrossFadesTheTwoPictures)
{
    auto* rock = static_cast<CSprite*>(Location("rock"));
    ASSERT_TRUE(rock);
    const std::string id = Id(rock);
    Run(With("sprite.animateTexture(@, 'sky', 'sun', 2)", id));
    // Fetched after the call, because the cross-fade needs the smooth kind of material and the
    // type check below proves that the sprite now has it. The static_cast depends on that check.
    CMaterialImp* imp = rock->GetMaterial(0)->GetImp();
    ASSERT_EQ(imp->GetTypeId(), CSmoothMaterialImp::kTypeId);
    auto* smooth = static_cast<CSmoothMaterialImp*>(imp);
    // The time is the length of the step, not a point on the clock: the four steps end at 0.5,
    // 1.0, 1.25 and 1.5 seconds of the two.
    struct CStep
    {
        double time;
        const char* texture;
        const char* alternative;
        float blend;
    };
    // Each picture has half the time; the fade spans the middle half, passing 0.5 at the change.
    const CStep steps[] = {
        {0.5, "sky", "sky", 0.0f},
        {0.5, "sky", "sun", 0.5f},
        {0.25, "sky", "sun", 0.75f},
        {0.25, "sun", "sun", 0.0f},
    };
    // The fade runs from 0.5 to 1.5 seconds, so at 1.25 the blend is 0.75. At 1.5 it would be 1,
    // but by then the second picture has become the main texture and the blend is back at 0.
    for (const CStep& step : steps)
    {
        Frame(step.time, {rock});
        SCOPED_TRACE(step.blend);
        EXPECT_EQ(Values(With("sprite.getTexture(@)", id)), step.texture);
        EXPECT_EQ(smooth->mTextureAltId.GetValue(), step.alternative);
        EXPECT_NEAR(smooth->mSmoothFactor.GetValue(), step.blend, 1e-4f);
    }
    // The fade is over at 1.5 seconds, yet the animation lasts until 2. It is still held here and
    // goes with the next half second.
    EXPECT_EQ(rock->GetAnimations().GetCount(), 1u);
    Frame(0.5, {rock});
    EXPECT_EQ(Values(With("sprite.getTexture(@)", id)), "sun");
    EXPECT_EQ(rock->GetAnimations().GetCount(), 0u);
}

TEST_F(AnimationLibTest, GlobalAnimationsPlayAsInstancesForTheObject)
{
    CGameObject* rock = Location("rock");
    const std::string id = Id(rock);
    // The script gets the handle of the instance made for this object, and the checks below follow
    // that instance through slide_.
    Run(With("slide_ = object.playGlobalAnimation(@, 'slide')", id));
    EXPECT_EQ(Values("animation.getName(slide_), animation.getDuration(slide_), animation.isValid(slide_)"),
              "slide,2,true");
    // The library's own animation stays where it is.
    EXPECT_EQ(mAnimations.GetLibrary().GetCount(), 1u);
    // Halfway through the two seconds the slide from 0;0 to 10;20 stands at 5;10.
    Frame(1.0, {rock});
    ExpectNumbers(With("object.getPosition(@)", id), {5, 10});
    ExpectNumbers("animation.getProgress(slide_)", {1});
    Frame(1.0, {rock});
    ExpectNumbers(With("object.getPosition(@)", id), {10, 20});
    // The instance is released at its end like a temporary animation, while the library's count
    // shows that the original can be played again.
    EXPECT_EQ(Values("animation.isValid(slide_)"), "false");
    EXPECT_EQ(rock->GetAnimations().GetCount(), 0u);
    EXPECT_EQ(mAnimations.GetLibrary().GetCount(), 1u);

    // An unknown name raises an error, unlike getAnimationByName, which answers -1. The count
    // after it shows that the failed call left no instance on the object.
    EXPECT_EQ(ErrorOf(With("object.playGlobalAnimation(@, 'nothing')", id)),
              "test:1: object.CObjectLibImpl::playGlobalAnimation failed: animation not found");
    EXPECT_EQ(rock->GetAnimations().GetCount(), 0u);
}

TEST_F(AnimationLibTest, DeclaredAnimationsAreFoundByName)
{
    CGameObject* well = Yard("well");
    ASSERT_TRUE(well);
    const std::string id = Id(well);
    Run(With("spin_ = object.getAnimationByName(@, 'spin')", id));
    // A name that is not there and a number that matches no name both give -1 rather than an
    // error, so a script can ask first.
    EXPECT_EQ(Values(With("object.getAnimationByName(@, 'none'), object.getAnimationByName(@, 7)", id)),
              "-1,-1");
    EXPECT_EQ(Values("animation.isValid(spin_), animation.getName(spin_), animation.getDuration(spin_)"),
              "true,spin,4");
    // Declared, not playing.
    EXPECT_EQ(Values(With("object.isAnimationPlaying(@), animation.getLoop(spin_)", id)), "false,false");
    // The negative form handler texts carry names the same animation.
    EXPECT_EQ(Values("animation.getName(spin_ - 4294967296)"), "spin");
}

TEST_F(AnimationLibTest, ScriptsPlayStopResumeAndPlaceADeclaredAnimation)
{
    CGameObject* well = Yard("well");
    ASSERT_TRUE(well);
    const std::string id = Id(well);
    Run(With("spin_ = object.getAnimationByName(@, 'spin')", id));

    Run("animation.play(spin_)");
    EXPECT_EQ(Values(With("object.isAnimationPlaying(@)", id)), "true");
    Frame(1.0, {well});
    // One second of playing moves the angle by 1, as the keys run from 0 to 4 in four seconds.
    EXPECT_NEAR(well->GetAngle(), 1.0f, 1e-4f);

    // Stopped, it stays attached and where it is while time goes on.
    Run("animation.stop(spin_)");
    EXPECT_EQ(Values(With("object.isAnimationPlaying(@)", id)), "false");
    Frame(1.0, {well});
    // The clock stands at 2 by now, but the second spent stopped does not count.
    ExpectNumbers("animation.getProgress(spin_)", {1});
    EXPECT_NEAR(well->GetAngle(), 1.0f, 1e-4f);

    Run("animation.resume(spin_)");
    Frame(1.0, {well});
    // Resume goes on from 1 without catching up on the pause: 1 + 1 = 2. Had it started over, the
    // progress would be 1.
    ExpectNumbers("animation.getProgress(spin_)", {2});
    EXPECT_NEAR(well->GetAngle(), 2.0f, 1e-4f);

    // Progress is placed at once and clamped to the duration.
    Run("animation.setProgress(spin_, 3.5)");
    EXPECT_NEAR(well->GetAngle(), 3.5f, 1e-4f);
    Run("animation.setProgress(spin_, 10)");
    ExpectNumbers("animation.getProgress(spin_)", {4});
    Run("animation.setProgress(spin_, -1)");
    ExpectNumbers("animation.getProgress(spin_)", {0});

    // Play starts a stopped animation over from 0; a loop wraps instead of ending.
    Run("animation.stop(spin_) animation.setProgress(spin_, 3) animation.play(spin_) "
        "animation.setLoop(spin_, true)");
    // No frame has passed since the progress was placed at 3, so the 0 shows that play itself
    // writes the starting value.
    EXPECT_NEAR(well->GetAngle(), 0.0f, 1e-4f);
    EXPECT_EQ(Values("animation.getLoop(spin_)"), "true");
    Frame(5.0, {well});
    // Five seconds into a four-second loop is 5 - 4 = 1.
    ExpectNumbers("animation.getProgress(spin_)", {1});
    EXPECT_EQ(Values(With("object.isAnimationPlaying(@)", id)), "true");

    // Without the loop it ends, and a declared animation outlives its end.
    Run("animation.setLoop(spin_, 'no')");
    // From 1, five more seconds would reach 6, but the progress ends at the duration, 4. The text
    // 'no' turned the loop off although any string is true in Lua, so the library does not go by
    // Lua's own truth rule.
    Frame(5.0, {well});
    EXPECT_EQ(Values(With("object.isAnimationPlaying(@), animation.isValid(spin_)", id)), "false,true");
    ExpectNumbers("animation.getProgress(spin_)", {4});
}

TEST_F(AnimationLibTest, AbortAllAnimationsStopsEveryAttachedOne)
{
    CGameObject* rock = Location("rock");
    const std::string id = Id(rock);
    Run(With("object.move(@, 0, 0, 100, 0, 2) object.rotate(@, 0, 90, 2)", id));
    // Both animations are attached as soon as they are started, before a frame has run.
    EXPECT_EQ(rock->GetAttachedAnimations().GetCount(), 2u);
    Frame(1.0, {rock});
    Run(With("object.abortAllAnimations(@)", id));
    EXPECT_EQ(Values(With("object.isAnimationPlaying(@)", id)), "false");
    Frame(1.0, {rock});
    // The values stay where the first second left them: half of 90 and half of 100. The frame
    // after the abort neither moves them on nor jumps to the end, and its manager update releases
    // both animations.
    ExpectNumbers(With("object.getAngle(@), object.getPosition(@)", id), {45, 50, 0});
    EXPECT_EQ(rock->GetAnimations().GetCount(), 0u);
}

TEST_F(AnimationLibTest, MissingTargetsRaiseTheirReasons)
{
    // The ID is kept as text because it is joined into one of the calls below.
    const std::string rock = Id(Location("rock"));
    // The error is given without the "test:1: " in front, which the loop adds. It begins with the
    // library the script named, followed by the class that did the work: gui.move reports
    // gui.CObjectLibImpl::move.
    struct CCase
    {
        std::string code;
        std::string error;
    };
    const CCase cases[] = {
        {"animation.play(12345)", "animation.CAnimationLib::play failed: animation not found"},
        {"animation.resume(12345)", "animation.CAnimationLib::resume failed: animation not found"},
        {"animation.stop('x')", "animation.CAnimationLib::stop failed: animation not found"},
        {"animation.setProgress(12345, 1)",
         "animation.CAnimationLib::setProgress failed: animation not found"},
        {"animation.getProgress(12345)", "animation.CAnimationLib::getProgress failed: animation not found"},
        {"animation.getDuration(-1)", "animation.CAnimationLib::getDuration failed: animation not found"},
        {"animation.setLoop(12345, true)", "animation.CAnimationLib::setLoop failed: animation not found"},
        {"animation.getLoop(12345)", "animation.CAnimationLib::getLoop failed: animation not found"},
        {"animation.getName(12345)", "animation.CAnimationLib::getName failed: animation not found"},
        // Only path animations have a direction to follow; a keyframe animation is none.
        {"animation.getFollowDirection(12345)",
         "animation.CAnimationLib::getFollowDirection failed: Bezier path animation not found"},
        {"animation.setFollowDirection(spin_, true)",
         "animation.CAnimationLib::setFollowDirection failed: Bezier path animation not found"},
        {"animation.getAngleOffset(spin_)",
         "animation.CAnimationLib::getAngleOffset failed: Bezier path animation not found"},
        {"animation.setAngleOffset(spin_, 90)",
         "animation.CAnimationLib::setAngleOffset failed: Bezier path animation not found"},
        {"object.getAnimationByName(999, 'spin')",
         "object.CObjectLibImpl::getAnimationByName failed: object not found"},
        {"object.playGlobalAnimation(999, 'slide')",
         "object.CObjectLibImpl::playGlobalAnimation failed: object not found"},
        {"object.isAnimationPlaying(999)",
         "object.CObjectLibImpl::isAnimationPlaying failed: object not found"},
        {"object.move(999, 0, 0, 1, 1, 1)", "object.CObjectLibImpl::move failed: object not found"},
        {"object.rotate(999, 0, 1, 1)", "object.CObjectLibImpl::rotate failed: object not found"},
        {"object.scale(999, 0, 0, 1, 1, 1)", "object.CObjectLibImpl::scale failed: object not found"},
        {"object.size(999, 0, 0, 1, 1, 1)", "object.CObjectLibImpl::size failed: object not found"},
        {"object.abortAllAnimations(999)",
         "object.CObjectLibImpl::abortAllAnimations failed: object not found"},
        {"object.moveOnPath(" + rock + ", 999, 1)",
         "object.CObjectLibImpl::moveOnPath failed: spline not found"},
        {"gui.move(999, 0, 0, 1, 1, 1)", "gui.CObjectLibImpl::move failed: object not found"},
        {"sprite.animateColor(999, 0, 0, 0, 0, 1, 1, 1, 1, 1)",
         "sprite.CSpriteLibImpl::animateColor failed: Sprite not found"},
        {"sprite.animateTexRect(" + Id(Location("plain")) + ", 0, 0, 1, 1, 0, 0, 1, 1, 1)",
         "sprite.CSpriteLibImpl::animateTexRect failed: Sprite not found"},
        // No renderer, so no camera.
        {"camera.getPosition()", "camera.CCameraLib::getPosition failed: camera not found"},
        {"camera.setZoom(2)", "camera.CCameraLib::setZoom failed: camera not found"},
        {"camera.screenToWorld(1, 2)", "camera.CCameraLib::screenToWorld failed: camera not found"},
        {"camera.move(0, 0, 1, 1, 1)", "camera.CCameraLib::move failed: camera not found"},
        {"camera.zoom(1, 2, 1)", "camera.CCameraLib::zoom failed: camera not found"},
        {"camera.moveOnPath(1, 2)", "camera.CCameraLib::moveOnPath failed: camera not found"},
        {"camera.abortAllAnimations()", "camera.CCameraLib::abortAllAnimations failed: camera not found"},
    };
    // The rows on follow direction and angle offset need a real animation of the wrong kind, so
    // spin_ has to be set before the loop runs them.
    Run("spin_ = object.getAnimationByName(" + Id(Yard("well")) + ", 'spin')");
    for (const CCase& c : cases)
        EXPECT_EQ(ErrorOf(c.code), "test:1: " + c.error) << c.code;
    // Asking is never an error.
    EXPECT_EQ(Values("animation.isValid(12345), animation.isValid(-1), animation.isValid('x'), "
                     "animation.isValid(spin_)"),
              "false,false,false,true");
}

TEST_F(AnimationLibTest, ArgumentCountsAreChecked)
{
    // With a camera in place, the calls at the end can get as far as the spline check. Without
    // one, moveOnPath would report a missing camera instead.
    CCameraStage stage;
    // Each call has too few or too many arguments. camera.moveOnPath takes two or five, so both
    // three and four are refused.
    const std::string cases[] = {
        "animation.isValid()",
        "animation.play()",
        "animation.play(1, 2)",
        "animation.setProgress(1)",
        "animation.setLoop(1)",
        "animation.getName(1, 2)",
        "animation.setAngleOffset(1)",
        "animation.getFollowDirection()",
        "camera.getPosition(1)",
        "camera.setPosition(1)",
        "camera.setZoom()",
        "camera.setViewSize(1, 2, 3)",
        "camera.move(0, 0, 1, 1)",
        "camera.rotate(0, 1)",
        "camera.zoom(1, 2)",
        "camera.moveOnPath(1, 2, 3)",
        "camera.moveOnPath(1, 2, 3, 4)",
        "camera.abortAllAnimations(1)",
    };
    for (const std::string& code : cases)
        EXPECT_EQ(ErrorOf(code), "test:1: Invalid number of arguments") << code;
    // The right counts reach the spline check.
    EXPECT_EQ(ErrorOf("camera.moveOnPath(999, 1)"),
              "test:1: camera.CObjectLibImpl::moveOnPath failed: spline not found");
    // The long form of the call, with all five arguments.
    EXPECT_EQ(ErrorOf("camera.moveOnPath(999, 1, true, 0, false)"),
              "test:1: camera.CObjectLibImpl::moveOnPath failed: spline not found");
}

TEST_F(AnimationLibTest, CameraValuesComeBackAsTheyWereSet)
{
    CCameraStage stage;
    Run("camera.setPosition(10, 20) camera.setAngle(30)");
    ExpectNumbers("camera.getPosition()", {10, 20});
    ExpectNumbers("camera.getAngle()", {30});
    // Scripts give and get angles in degrees while the camera holds radians: 30 degrees is about
    // 0.5236.
    EXPECT_NEAR(stage.mCamera.GetAngle(), 30.0f * 3.1415927f / 180.0f, 1e-5f);
    ExpectNumbers("camera.getViewSize()", {1024, 768});
    Run("camera.setViewSize(800, 600)");
    ExpectNumbers("camera.getViewSize()", {800, 600});
    // The projection follows the new view size without a frame in between. With 2 / 800, half the
    // width, 400, maps to 1, the edge of clip space.
    EXPECT_NEAR(stage.mCamera.GetProjection().m[0][0], 2.0f / 800.0f, 1e-7f);
    EXPECT_NEAR(stage.mCamera.GetProjection().m[1][1], 2.0f / 600.0f, 1e-7f);
    // Extents not above 1, or not numbers, count as 1.
    Run("camera.setViewSize(0, 'wide')");
    ExpectNumbers("camera.getViewSize()", {1, 1});
    Run("camera.setViewSize(-5, 1.5)");
    // Each extent is judged on its own: -5 is raised to 1, while 1.5 is above 1 and kept.
    ExpectNumbers("camera.getViewSize()", {1, 1.5});
}

TEST_F(AnimationLibTest, CameraZoomIsTheInverseScaleAndNeverBelowAHundredth)
{
    CCameraStage stage;
    // The zoom is script text rather than a number, so that a string, nil and Lua's 0/0, which is
    // not a number, can be passed too.
    struct CCase
    {
        const char* zoom;
        float expected;
    };
    const CCase cases[] = {
        {"2", 2.0f},   {"0.5", 0.5f},  {"0.01", 0.01f}, {"0", 0.01f},
        {"-3", 0.01f}, {"'x'", 0.01f}, {"nil", 0.01f},  {"0/0", 0.01f},
    };
    for (const CCase& c : cases)
    {
        Run(std::string("camera.setZoom(") + c.zoom + ")");
        // A larger zoom shows less of the world, so the scale is its inverse: zoom 2 gives 0.5,
        // and the smallest zoom, 0.01, gives 100.
        EXPECT_NEAR(stage.mCamera.GetScale().x, 1.0f / c.expected, 1e-3f) << c.zoom;
        EXPECT_NEAR(stage.mCamera.GetScale().y, 1.0f / c.expected, 1e-3f) << c.zoom;
        // The usual tolerance of 1e-3 is a tenth of the smallest zoom and would let 0.0095 pass
        // for 0.01.
        ExpectNumbers("camera.getZoom()", {c.expected}, 1e-5);
    }
}

TEST_F(AnimationLibTest, CameraMapsWindowPixelsToTheWorldAndBack)
{
    CCameraStage stage;
    // The camera at the origin shows the world from (-512, -384) to (512, 384); the window is y-down.
    ExpectNumbers("camera.screenToWorld(0, 0)", {-512, 384});
    ExpectNumbers("camera.screenToWorld(512, 384)", {0, 0});
    ExpectNumbers("camera.worldToScreen(-512, 384)", {0, 0});
    // The opposite corner: world y -384 is the bottom edge, which is row 768 in the window.
    ExpectNumbers("camera.worldToScreen(512, -384)", {1024, 768});
    // Moved, turned and zoomed, the two mappings still undo each other.
    Run("camera.setPosition(100, -40) camera.setAngle(30) camera.setZoom(2)");
    // The inner call is the last argument, so Lua hands both of its results on to worldToScreen.
    ExpectNumbers("camera.worldToScreen(camera.screenToWorld(100, 200))", {100, 200});
    // The middle of the window shows the camera's own position, whatever its angle and zoom.
    ExpectNumbers("camera.screenToWorld(512, 384)", {100, -40});
}

TEST_F(AnimationLibTest, CameraAnimationsMoveTurnAndZoomTheCamera)
{
    CCameraStage stage;
    CCamera* camera = &stage.mCamera;
    // Position, angle and scale are animated at once by three separate animations, each for two
    // seconds.
    Run("camera.move(0, 0, 100, 50, 2) camera.rotate(0, 90, 2) camera.zoom(1, 4, 2)");
    EXPECT_EQ(camera->GetAttachedAnimations().GetCount(), 3u);
    // The camera is updated like any other scene object, so it has to be in the frame's list.
    Frame(1.0, {camera});
    ExpectNumbers("camera.getPosition()", {50, 25});
    ExpectNumbers("camera.getAngle()", {45});
    // The scale goes from 1 to 0.25: halfway it is 0.625.
    ExpectNumbers("camera.getZoom()", {1.6});
    // What the camera shows follows at once.
    ExpectNumbers("camera.screenToWorld(512, 384)", {50, 25});
    Frame(1.0, {camera});
    ExpectNumbers("camera.getPosition()", {100, 50});
    ExpectNumbers("camera.getAngle()", {90});
    ExpectNumbers("camera.getZoom()", {4});
    // All three end in the same frame and are released together.
    EXPECT_EQ(camera->GetAnimations().GetCount(), 0u);

    // A zoom of 0 starts from a hundredth.
    Run("camera.zoom(0, 1, 2)");
    // No frame has run yet, so starting the animation already writes its first value. The zoom of
    // 0 is raised to 0.01, whose inverse is 100.
    EXPECT_NEAR(camera->GetScale().x, 100.0f, 1e-3f);

    // Aborted, the camera stays where the animations left it.
    Run("camera.abortAllAnimations() camera.move(0, 0, 100, 0, 2)");
    // Half of the move from 0 to 100 is done when it is aborted, so 50 is what must remain after
    // the following frame.
    Frame(1.0, {camera});
    Run("camera.abortAllAnimations()");
    Frame(1.0, {camera});
    ExpectNumbers("camera.getPosition()", {50, 0});
    // Neither the aborted zoom nor the aborted move may be left on the camera.
    EXPECT_EQ(camera->GetAnimations().GetCount(), 0u);
}

} // namespace
