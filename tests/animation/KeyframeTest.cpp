// Keyframe animations driven by game time: interpolation over every property kind, looping, ending,
// moves relative to where they start, and the property found again when a material changes.

#include <gtest/gtest.h>

#include <cmath>

#include "animation/AnimationKit.h"
#include "animation/MoveAnimation.h"
#include "animation/SimplePropertyAnimation.h"
#include "render/SmoothMaterialImp.h"
#include "scene/Sprite.h"

namespace Engine::Test
{
namespace
{

// Keys at 0, 0.5 and 1 for position, angle, scale, size and the material colour (alpha included).
std::string KeyedSprite(bool iLoop)
{
    std::string loop = iLoop ? "1" : "0";
    // The animation's name is the same text as the property it drives, so the test can later find
    // one with FindByName("position"). start_playing='1' makes it run from the moment the sprite
    // is loaded, with no Play() call.
    auto animation =
        [&](const char* iTag, const char* iProperty, const char* iK0, const char* iK1, const char* iK2)
    {
        return std::string("<") + iTag + " name='" + iProperty + "' property='" + iProperty +
               "' duration='1' start_playing='1' loop='" + loop + "'><KEYS><KEY time='0' value='" + iK0 +
               "'/><KEY time='0.5' value='" + iK1 + "'/><KEY time='1' value='" + iK2 + "'/></KEYS></" + iTag +
               ">";
    };
    // The five animations drive five different properties, so none replaces another and they stay
    // attached side by side. The colour text puts alpha first: "255;0;200;0" is read as CRGBA(0,
    // 200, 0, 255).
    return "<SPRITE name='s'><ANIMATIONS>" +
           animation("VECTOR2_PROPERTY", "position", "0;0", "10;20", "30;20") +
           animation("FLOAT_PROPERTY", "angle", "0", "1", "3") +
           animation("VECTOR2_PROPERTY", "scale", "1;1", "2;1", "2;3") +
           animation("VECTOR2_PROPERTY", "size", "10;10", "20;10", "20;40") +
           animation("COLOR_PROPERTY", "default_color", "255;0;200;0", "128;255;100;0", "0;255;0;10") +
           "</ANIMATIONS></SPRITE>";
}

// A snapshot of the animated properties. It is an aggregate filled by position in brace lists, so
// reordering the fields would silently change what the expected samples below mean.
struct CSample
{
    CVector2 position;
    float angle;
    CVector2 scale;
    CVector2 size;
    CRGBA color;
};

// The property called default_color in the description is read back here as the colour of material
// 0.
CSample SampleOf(CSprite& iSprite)
{
    return {iSprite.GetPosition(), iSprite.GetAngle(), iSprite.GetScale(), iSprite.GetSize(),
            iSprite.GetMaterial(0)->GetColor()};
}

// Positions and other floats are compared with a tolerance, but the colour must match exactly,
// because its channels are whole numbers and the rounding rule is part of what is tested. The
// trace adds iWhere to a failure, since many steps share these checks.
void ExpectSample(const CSample& iActual, const CSample& iExpected, const std::string& iWhere)
{
    SCOPED_TRACE(iWhere);
    ExpectNear(iActual.position, iExpected.position.x, iExpected.position.y);
    EXPECT_NEAR(iActual.angle, iExpected.angle, 1e-4f);
    ExpectNear(iActual.scale, iExpected.scale.x, iExpected.scale.y);
    ExpectNear(iActual.size, iExpected.size.x, iExpected.size.y);
    EXPECT_EQ(iActual.color, iExpected.color);
}

// Plays the same sprite twice through the same steps of game time, once without and once with
// looping, and compares a full sample after each step.
TEST(Keyframes, EveryPropertyKindIsInterpolatedBetweenKeysOnGameTime)
{
    // Colour channels step by the truncated signed difference: 255 -> 128 halfway is 255 - 63.
    const CSample atQuarter{{5, 10}, 0.5f, {1.5f, 1}, {15, 10}, CRGBA(127, 150, 0, 192)};
    // Halfway falls exactly on the middle key, so its values must come out unchanged, with nothing
    // mixed in from either neighbour.
    const CSample atHalf{{10, 20}, 1, {2, 1}, {20, 10}, CRGBA(255, 100, 0, 128)};
    // Halfway between the second and third keys: the angle goes from 1 to 3 and gives 2, the
    // height from 10 to 40 gives 25, and alpha from 128 to 0 gives 64.
    const CSample atThreeQuarters{{20, 20}, 2, {2, 2}, {20, 25}, CRGBA(255, 50, 5, 64)};
    const CSample atEnd{{30, 20}, 3, {2, 3}, {20, 40}, CRGBA(255, 0, 10, 0)};
    const CSample atStart{{0, 0}, 0, {1, 1}, {10, 10}, CRGBA(0, 200, 0, 255)};

    // One step forward in game time with the sample expected from each kind of animation. The two
    // columns differ from 1.0 on: reaching the duration holds the last key without looping, but
    // counts as progress 0 with it, so the fourth step expects atStart.
    struct CStep
    {
        double advance;
        const CSample* once;
        const CSample* looping;
    };
    // Steps of game time from 0: 0.25, 0.5, 0.75, 1.0, 1.25, 1.5.
    const CStep steps[] = {{0.25, &atQuarter, &atQuarter},
                           {0.25, &atHalf, &atHalf},
                           {0.25, &atThreeQuarters, &atThreeQuarters},
                           {0.25, &atEnd, &atStart},
                           {0.25, &atEnd, &atQuarter},
                           {0.25, &atEnd, &atHalf}};
    for (bool loop : {false, true})
    {
        // A fresh kit gives each pass its own game time starting at 0. It is declared before the
        // object so that the object, with its registered animations, is destroyed first.
        CAnimationKit kit;
        std::unique_ptr<CGameObject> object = CAnimationKit::Make(KeyedSprite(loop));
        auto& sprite = static_cast<CSprite&>(*object);
        ASSERT_EQ(sprite.GetAttachedAnimations().GetCount(), 5u);
        // No frame has run yet, so this shows that loading a playing animation already writes its
        // values for time 0.
        ExpectSample(SampleOf(sprite), atStart, "attached at load");
        // Summed up just for the failure message; the animations follow the kit's game time.
        double time = 0.0;
        for (const CStep& step : steps)
        {
            kit.Frame(step.advance, {&sprite});
            time += step.advance;
            ExpectSample(SampleOf(sprite), loop ? *step.looping : *step.once,
                         (loop ? "looping at " : "once at ") + std::to_string(time));
        }
        // By now 1.5 seconds have passed for a duration of 1, so the animations without looping
        // have stopped while the looping ones are in their second round.
        for (CAnimation* animation : sprite.GetAttachedAnimations().GetAnimations())
            EXPECT_EQ(animation->IsStarted(), loop) << animation->GetName();

        // Progress set from outside applies at once, also to a stopped animation that stays attached.
        CAnimation* position = sprite.GetAnimations().FindByName("position");
        ASSERT_TRUE(position);
        // No frame follows, so the position must change inside SetValue itself. Progress 0.75 lies
        // halfway between 10;20 and 30;20, which gives 20;20.
        position->mProgress.SetValue(0.75f);
        ExpectNear(sprite.GetPosition(), 20, 20);
        position->mProgress.SetValue(7.0f);
        EXPECT_FLOAT_EQ(position->GetProgress(), 1.0f) << "progress stays within the duration";
        // The lower end is clamped as well: progress below 0 becomes 0.
        position->mProgress.SetValue(-1.0f);
        EXPECT_FLOAT_EQ(position->GetProgress(), 0.0f);
    }
}

// Calls Sample directly on animations that have no object, so key lookup is checked apart from
// game time and property writing.
TEST(Keyframes, KeysChooseTheirNeighboursAsDescribed)
{
    CSimplePropertyAnimation<float> single("", nullptr);
    // With a single key there is nothing to mix, so its value holds both before and after its
    // time: progress 0 and progress 5 both give 7.
    single.AddKey(1, 7);
    CSimplePropertyAnimation<float> pair("", nullptr);
    // The later key is added first on purpose. Progress 1 must still give 15, halfway from 10 to
    // 20, so lookup goes by key time and not by the order of the calls.
    pair.AddKey(2, 20);
    pair.AddKey(0, 10);
    CSimplePropertyAnimation<float> twins("", nullptr);
    // Two keys at one time make a jump. Up to and including time 1 the first added key counts and
    // gives 3; just past it, at 1.01, the second gives 9. No division by the zero distance between
    // them may happen.
    twins.AddKey(1, 3);
    twins.AddKey(1, 9);
    CSimplePropertyAnimation<CRGBA> fade("", nullptr);
    // At one half, the falling channel is 255 - 127 = 128 and the rising one 0 + 127 = 127, since
    // half of 255 is truncated in both directions.
    fade.AddKey(0, CRGBA(255, 0, 0, 0));
    fade.AddKey(1, CRGBA(0, 255, 0, 255));
    struct CCase
    {
        CSimplePropertyAnimation<float>* animation;
        float progress;
        float expected;
    } cases[] = {{&single, 0, 7}, {&single, 5, 7}, {&pair, 1, 15},     {&pair, 0, 10},
                 {&pair, 5, 20},  {&twins, 1, 3},  {&twins, 1.01f, 9}, {&twins, 0, 3}};
    for (const CCase& c : cases)
    {
        // Starts at a value that no case expects, so a Sample that returned true without writing
        // would be noticed.
        float value = -1;
        ASSERT_TRUE(c.animation->Sample(c.progress, value));
        EXPECT_FLOAT_EQ(value, c.expected) << "at " << c.progress;
    }
    CRGBA color;
    ASSERT_TRUE(fade.Sample(0.5f, color));
    EXPECT_EQ(color, CRGBA(128, 127, 0, 127)) << "a channel falls as well as rises";
    // Left uninitialised because an animation without keys must return false, and the value is not
    // read afterwards.
    float nothing;
    EXPECT_FALSE(CSimplePropertyAnimation<float>("", nullptr).Sample(0.5f, nothing));

    // Keys at the ends of the float range still give a number between them.
    CSimplePropertyAnimation<float> wide("", nullptr);
    // The distance between these keys is 6e38, which is more than a float can hold, so computing
    // it in plain float would give infinity. The right share is (1e38 + 3e38) / 6e38, or two
    // thirds, and so 6.6667 of 10.
    wide.AddKey(-3e38f, 0);
    wide.AddKey(3e38f, 10);
    float middle = -1;
    ASSERT_TRUE(wide.Sample(1e38f, middle));
    EXPECT_NEAR(middle, 6.6667f, 1e-3f);
}

TEST(Keyframes, AnAnimationWithoutDurationEndsAtOnceOnItsLastKey)
{
    // One kit serves all three forms, so the trace at the end collects one stop from each.
    CAnimationKit kit;
    // The third form is what a script's animation of no duration has: both keys at time 0.
    for (const char* form : {"duration='0'><KEYS><KEY time='0' value='1;1'/><KEY time='1' value='9;9'/>",
                             "duration='-2'><KEYS><KEY time='0' value='1;1'/><KEY time='1' value='9;9'/>",
                             "duration='0'><KEYS><KEY time='0' value='1;1'/><KEY time='0' value='9;9'/>"})
    {
        // The form closes the opening tag with its duration and supplies the keys, so this text
        // has to stop just before that attribute.
        std::unique_ptr<CGameObject> object = CAnimationKit::Make(
            std::string("<OBJECT name='o'><ANIMATIONS><VECTOR2_PROPERTY name='a' property='position' "
                        "start_playing='1' on_stop=\"note('stop')\" ") +
            form + "</KEYS></VECTOR2_PROPERTY></ANIMATIONS></OBJECT>");
        CAnimation* animation = object->GetAnimations().FindByName("a");
        ASSERT_TRUE(animation);
        // Having no duration does not end the animation at load; it counts as started until the
        // first frame.
        EXPECT_TRUE(animation->IsStarted());
        kit.Frame(0.01, {object.get()});
        EXPECT_FALSE(animation->IsStarted());
        EXPECT_FLOAT_EQ(animation->GetProgress(), 0.0f);
        // Progress is still 0 here, and sampling there would give 1;1 in the first two forms. The
        // last key is therefore written because the animation ends, not because of where its
        // progress stands.
        ExpectNear(object->GetPosition(), 9, 9);
    }
    EXPECT_EQ(kit.Trace(), "stop stop stop");
}

TEST(Keyframes, ProgressFollowsGameTimeAndStopsOnceAtTheEnd)
{
    for (bool loop : {false, true})
    {
        CAnimationKit kit;
        // Game time is moved to 10 before the animation exists, so progress has to be measured
        // from the moment of Play. Counted from 0, it would be past its end in the first frame.
        kit.mTime.Advance(10.0);
        std::unique_ptr<CGameObject> object = CAnimationKit::Make(
            std::string("<OBJECT name='o'><ANIMATIONS><FLOAT_PROPERTY name='a' property='angle' duration='2' "
                        "loop='") +
            (loop ? "1" : "0") +
            "' on_start=\"note('start')\" on_stop=\"note('stop')\"><KEYS><KEY time='0' value='0'/>"
            "<KEY time='2' value='4'/></KEYS></FLOAT_PROPERTY></ANIMATIONS></OBJECT>");
        CAnimation* animation = object->GetAnimations().FindByName("a");
        ASSERT_TRUE(animation);
        EXPECT_FALSE(animation->IsStarted()) << "not marked start_playing";
        animation->Play();
        kit.Frame(1.0, {object.get()});
        EXPECT_FLOAT_EQ(animation->GetProgress(), 1.0f);
        EXPECT_FLOAT_EQ(object->GetAngle(), 2.0f);
        // 2.5 seconds have passed since Play for a duration of 2. Looping keeps the remainder,
        // 0.5, while the other kind is held at 2.
        kit.Frame(1.5, {object.get()});
        EXPECT_FLOAT_EQ(animation->GetProgress(), loop ? 0.5f : 2.0f);
        kit.Frame(1.0, {object.get()});
        EXPECT_FLOAT_EQ(animation->GetProgress(), loop ? 1.5f : 2.0f)
            << "a stopped animation no longer advances";
        // Wrapping round is neither a start nor a stop: the looping animation has passed its
        // duration once and has noted just its first start.
        EXPECT_EQ(kit.Trace(), loop ? "start" : "start stop");

        // Played again while running, it starts over from the moment it is played.
        animation->Play();
        kit.Frame(0.5, {object.get()});
        EXPECT_FLOAT_EQ(animation->GetProgress(), 0.5f);
        // Playing a running animation again adds no second start note, though its progress begins
        // at 0 again. The stopped one does run its start handler again.
        EXPECT_EQ(kit.Trace(), loop ? "start" : "start stop start");

        // The duration re-clamps the progress.
        animation->mProgress.SetValue(1.5f);
        // Progress was 1.5 within a duration of 2, so shortening the duration to 1 must pull it
        // back to 1 at once, without a frame.
        animation->mDuration.SetValue(1.0f);
        EXPECT_FLOAT_EQ(animation->GetProgress(), 1.0f);
    }
}

// Loads clashing names in one set and checks both the names given and that each animation can be
// found by its id.
TEST(Keyframes, NamesAreMadeUniqueInTheirSet)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(
        "<OBJECT name='o'><ANIMATIONS><FLOAT_PROPERTY name='fade'/><FLOAT_PROPERTY name='fade'/>"
        "<FLOAT_PROPERTY name='fade'/><UNKNOWN name='x'/><MOVE name='fade_0'/></ANIMATIONS></OBJECT>");
    std::vector<std::string> names;
    for (CAnimation* animation : object->GetAnimations().GetAnimations())
        names.push_back(animation->GetName());
    // The second "fade" becomes "fade_0"; for the third that name is taken, so it gets "fade_1".
    // The move asked for "fade_0", also taken, and gets the suffix added to its own name. The
    // UNKNOWN element makes no animation, which leaves four names.
    EXPECT_EQ(names, (std::vector<std::string>{"fade", "fade_0", "fade_1", "fade_0_0"}));
    for (CAnimation* animation : object->GetAnimations().GetAnimations())
    {
        EXPECT_NE(animation->GetId(), CRegistryObject::kNoId);
        EXPECT_EQ(kit.mAnimations.FindById(animation->GetId()), animation);
    }
}

// Two animations of one property replace each other; animations of different properties run side by
// side; an animation of a property of another type writes nothing and conflicts with nothing.
TEST(Keyframes, ConflictsFollowTheDrivenProperty)
{
    CAnimationKit kit;
    // The object starts away from 0;0 so that moves relative to the start can be told apart from
    // absolute positions. The move "up" has a single key, whose value therefore holds from
    // progress 0.
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(
        "<OBJECT name='o' position='50;50'><ANIMATIONS>"
        "<MOVE name='right' property='position' duration='1'><KEYS><KEY time='0' value='0;0'/>"
        "<KEY time='1' value='100;0'/></KEYS></MOVE>"
        "<MOVE name='up' property='position' duration='1'><KEYS><KEY time='1' value='0;10'/></KEYS></MOVE>"
        "<FLOAT_PROPERTY name='turn' property='angle' duration='1'><KEYS><KEY time='1' value='2'/></KEYS>"
        "</FLOAT_PROPERTY>"
        "<FLOAT_PROPERTY name='wrong' property='position' duration='1'><KEYS><KEY time='1' value='2'/></KEYS>"
        "</FLOAT_PROPERTY></ANIMATIONS></OBJECT>");
    CAnimationSet& set = object->GetAnimations();
    CAnimation* right = set.FindByName("right");
    CAnimation* up = set.FindByName("up");
    CAnimation* turn = set.FindByName("turn");
    CAnimation* wrong = set.FindByName("wrong");
    ASSERT_TRUE(right && up && turn && wrong);
    // A float animation cannot drive a vector property, so it has no target property. The conflict
    // check must cope with that from both sides.
    EXPECT_FALSE(static_cast<CPropertyAnimation*>(wrong)->GetTargetProperty());
    EXPECT_FALSE(wrong->ConflictsWith(right));
    EXPECT_FALSE(right->ConflictsWith(wrong));

    right->Play();
    turn->Play();
    wrong->Play();
    kit.Frame(1.0, {object.get()});
    // The start at 50;50 plus the last key's 100;0.
    ExpectNear(object->GetPosition(), 150, 50);
    EXPECT_FLOAT_EQ(object->GetAngle(), 2.0f);
    // All three have reached their end, yet they stay attached; ending alone does not detach an
    // animation from its object.
    EXPECT_EQ(object->GetAttachedAnimations().GetCount(), 3u);

    // The replacing move first puts the object back where the replaced one started.
    up->Play();
    EXPECT_FALSE(object->GetAttachedAnimations().Contains(right));
    EXPECT_FALSE(right->IsActive());
    // Play alone has done this, with no frame in between: back to 50;50, then 0;10 from the single
    // key. Without the step back the result would be 150;60.
    ExpectNear(object->GetPosition(), 50, 60);
    EXPECT_TRUE(object->GetAttachedAnimations().Contains(turn));
    kit.Frame(1.0, {object.get()});
    ExpectNear(object->GetPosition(), 50, 60);
}

// A sprite's material can change its implementation (a frame sequence makes it a cross-fading one):
// an animation of one of the implementation's properties finds the new one instead of writing into the
// old, freed one.
TEST(Keyframes, APropertyOfAReplacedMaterialImplementationIsFoundAgain)
{
    CAnimationKit kit;
    std::unique_ptr<CGameObject> object =
        CAnimationKit::Make("<SPRITE name='s' default_type='SMOOTHMATERIAL'><ANIMATIONS>"
                            "<FLOAT_PROPERTY name='blend' property='default/smooth_factor' duration='1' "
                            "start_playing='1' loop='1'>"
                            "<KEYS><KEY time='0' value='0'/><KEY time='1' "
                            "value='1'/></KEYS></FLOAT_PROPERTY></ANIMATIONS></SPRITE>");
    auto& sprite = static_cast<CSprite&>(*object);
    // Looks the implementation up afresh on each call and gives null when it is of another type. A
    // pointer kept across SetType would point to the freed one.
    auto smooth = [&] { return dynamic_cast<CSmoothMaterialImp*>(sprite.GetMaterial(0)->GetImp()); };
    ASSERT_TRUE(smooth());
    kit.Frame(0.25, {&sprite});
    EXPECT_FLOAT_EQ(smooth()->mSmoothFactor.GetValue(), 0.25f);

    sprite.GetMaterial(0)->SetType(0);
    // This frame runs while the property does not exist. The animation must write nothing, but its
    // time goes on.
    kit.Frame(0.25, {&sprite});
    EXPECT_FALSE(smooth());
    sprite.GetMaterial(0)->SetType(CSmoothMaterialImp::kTypeId);
    ASSERT_TRUE(smooth());
    kit.Frame(0.25, {&sprite});
    // Three frames of 0.25 have passed, including the one without the property, so the new
    // implementation receives 0.75 and not 0.5.
    EXPECT_FLOAT_EQ(smooth()->mSmoothFactor.GetValue(), 0.75f);
}

} // namespace
} // namespace Engine::Test
