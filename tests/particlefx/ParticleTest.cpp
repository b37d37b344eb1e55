// What a particle looks like and where it is at chosen ages: curves over its life, tint, pictures, its
// quad, and particles following their emitter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "EffectKit.h"

namespace ParticleFx::Test
{
namespace
{

// One particle, born at the run's start, living 1000 ms.
std::shared_ptr<CParticleTypeDesc> Single()
{
    auto type = StillType(0, 1000);
    type->bursts = {{0, 1}};
    return type;
}

// Holds one effect with a single particle that can be viewed at any age. A test calls Open first,
// adjusts the emitter if it needs to, and then calls At as often as it likes. Open may be called
// again with another type: the old file and its emitter are released and the handle is replaced.
struct CSingleFixture : ::testing::Test
{
    void Open(std::shared_ptr<CParticleTypeDesc> iType, float iX = 50, float iY = 60, float iDirection = 0)
    {
        // The run of 2000 ms outlasts the particle's 1000 ms life, so the end of the run does not
        // affect what is measured.
        auto desc = MakeEmitter("one", {std::move(iType)}, 2000);
        desc->x = iX;
        desc->y = iY;
        desc->direction = iDirection;
        file = std::make_unique<CEffectFile>(RootWith(desc));
        // A failed assertion returns from Open alone; the calling test carries on.
        ASSERT_TRUE(file->IsOpen());
        emitter = file->Load("one");
        ASSERT_NE(emitter, 0u);
    }
    // Restarts before advancing, so ages can be asked for in any order, and settings made on the
    // emitter persist between calls. The age must lie above 0 and below 1000: at 0 nothing is born
    // yet, and at 1000 the particle is dead.
    MAGIC_PARTICLE At(double iAge)
    {
        Magic_Restart(emitter);
        Advance(emitter, iAge);
        auto particles = Particles(emitter);
        EXPECT_EQ(particles.size(), 1u);
        // An empty list has already failed the check above; the zeroed record just keeps the test
        // from reading past the end.
        return particles.empty() ? MAGIC_PARTICLE{} : particles[0];
    }

    std::unique_ptr<CEffectFile> file;
    HM_EMITTER emitter = 0;
};

using ParticleAt = CSingleFixture;

TEST_F(ParticleAt, PositionFollowsSpeedAndHeadingWithYDown)
{
    // Angles run counter-clockwise from the right while y grows downwards, so heading up lowers y.
    // In the fourth case 45 + 45 gives 90 degrees, and 800 ms at 100 px/s takes y from 60 to 60 -
    // 80 = -20.
    struct CCase
    {
        float emitterDirection, typeDirection;
        double age;
        float x, y;
    } cases[] = {
        {0, 0, 500, 100, 60},   // right
        {90, 0, 500, 50, 10},   // up on screen
        {0, 180, 250, 25, 60},  // left, from the type's own direction
        {45, 45, 800, 50, -20}, // up, the two directions added
        {-90, 0, 100, 50, 70},  // down
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.emitterDirection + c.typeDirection);
        auto type = Single();
        type->speed = CCurve(100);
        type->direction = c.typeDirection;
        Open(type, 50, 60, c.emitterDirection);
        MAGIC_PARTICLE particle = At(c.age);
        EXPECT_NEAR(particle.x, c.x, 1e-3);
        EXPECT_NEAR(particle.y, c.y, 1e-3);
    }
}

TEST_F(ParticleAt, SpeedAndTurnCurvesAreFollowedOverTheLife)
{
    // Speeding up from 0 to 200 px/s: the distance is the integral, 100 px after one second.
    auto type = Single();
    type->speed = CCurve({{0, 0}, {1, 200}});
    Open(type);
    // The speed at time t is 200t, so the distance is 100t², about 99.8 px at 999 ms. The particle
    // is read just before its death at 1000.
    EXPECT_NEAR(At(999).x, 50 + 100 * 0.999 * 0.999, 0.05);

    // Turning to 90 degrees halfway: half a second right, then straight up.
    type = Single();
    type->speed = CCurve(100);
    // Two keys at the same time make a jump: the turn is 0 up to the middle of the life and 90
    // from there on, with no sweep in between.
    type->turn = CCurve({{0, 0}, {0.5f, 0}, {0.5f, 90}, {1, 90}});
    Open(type);
    MAGIC_PARTICLE particle = At(900);
    // 500 ms to the right add 50 to x, then 400 ms upwards take 40 from y. The tolerance equals 6
    // ms of travel, as the jump at 500 falls inside a 16 ms frame.
    EXPECT_NEAR(particle.x, 100, 0.6);
    EXPECT_NEAR(particle.y, 20, 0.6);
}

TEST_F(ParticleAt, SizeColourAndAlphaFollowTheirCurves)
{
    auto type = Single();
    type->size = CCurve({{0, 10}, {1, 30}});
    type->red = CCurve({{0, 200}, {1, 0}});
    type->green = CCurve(0);
    type->blue = CCurve({{0, 0}, {1, 100}});
    type->alpha = CCurve({{0, 255}, {1, 55}});
    Open(type);
    struct CCase
    {
        double age;
        float size;
        uint32_t color;
    } cases[] = {
        {1, 10.02f, 0xFFC80000}, {250, 15, 0xCD960019}, {500, 20, 0x9B640032}, {999, 29.98f, 0x37000064}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.age);
        MAGIC_PARTICLE particle = At(c.age);
        EXPECT_NEAR(particle.size, c.size, 1e-3);
        EXPECT_EQ(particle.color, c.color) << std::hex << particle.color;
    }
}

TEST_F(ParticleAt, TintBlendsOrModulatesByItsStrength)
{
    auto type = Single();
    type->red = CCurve(100);
    type->green = CCurve(200);
    type->blue = CCurve(50);
    Open(type);
    // Blending moves the colour towards the tint: half way to pure red, 100;200;50 becomes
    // 177.5;100;25, with the first rounded up to B2. Modulating multiplies: 0x80 is about 0.502,
    // which at half strength gives a factor of about 0.751, hence 75;150;38.
    struct CCase
    {
        int mode;
        uint32_t tint; // 0x00BBGGRR
        float strength;
        uint32_t color;
    } cases[] = {
        {MAGIC_COLOR_BLEND, 0x0000FF, 0, 0xFF64C832},       {MAGIC_COLOR_BLEND, 0x0000FF, 0.5f, 0xFFB26419},
        {MAGIC_COLOR_BLEND, 0xFF0000, 1, 0xFF0000FF},       {MAGIC_COLOR_MODULATE, 0x00FF00, 1, 0xFF00C800},
        {MAGIC_COLOR_MODULATE, 0x808080, 0.5f, 0xFF4B9626},
    };
    for (const CCase& c : cases)
    {
        Magic_SetColorMode(emitter, c.mode);
        // The top byte is filled on purpose: it must be dropped, as the getter returns the bare
        // tint and the particle's alpha stays FF.
        Magic_SetTint(emitter, c.tint | 0xAB000000);
        Magic_SetTintStrength(emitter, c.strength);
        EXPECT_EQ(Magic_GetTint(emitter), c.tint);
        EXPECT_EQ(At(10).color, c.color) << std::hex << At(10).color;
    }
    Magic_SetTintStrength(emitter, 7);
    EXPECT_EQ(Magic_GetTintStrength(emitter), 1);
    // An unknown mode falls back to blending. The last case left modulation set, so this is a real
    // change and not the old value kept.
    Magic_SetColorMode(emitter, 9);
    EXPECT_EQ(Magic_GetColorMode(emitter), MAGIC_COLOR_BLEND);
}

TEST_F(ParticleAt, PicturesPlayOverTheLife)
{
    auto type = Single();
    type->frameMode = CParticleTypeDesc::FrameAnimate;
    type->frames = {MakePicture(2, 2), MakePicture(2, 2), MakePicture(2, 2), MakePicture(2, 2)};
    Open(type);
    // Four pictures share 1000 ms, 250 ms apiece. At 600 ms the position is 0.6 × 4 = 2.4, so
    // picture 2 shows; the ages around 250 check the border between the first two.
    const std::pair<double, uint32_t> cases[] = {{1, 0}, {249, 0}, {251, 1}, {600, 2}, {999, 3}};
    for (auto [age, frame] : cases)
        EXPECT_EQ(At(age).frame, frame) << "at " << age;
}

TEST_F(ParticleAt, TheQuadKeepsThePicturesProportionsAndSpins)
{
    auto type = Single();
    type->spin = CCurve(90); // degrees per second
    type->frames = {MakePicture(4, 2)};
    Open(type, 100, 60);
    // The picture record is asked for while the type is locked, but the pointer is still used
    // after the unlock.
    Magic_LockParticlesType(emitter, 0);
    const MAGIC_TEXTURE* picture = Magic_GetTexture(0);
    Magic_UnlockParticlesType();
    ASSERT_NE(picture, nullptr);

    MAGIC_PARTICLE particle = At(1);
    // One millisecond of spin has already turned the particle by 0.09 degrees, so the angle is
    // cleared to get an upright quad.
    particle.angle = 0;
    const MAGIC_PARTICLE_VERTEXES* corners = Magic_GetParticleRectangle(&particle, picture);
    ASSERT_NE(corners, nullptr);
    // Corners run clockwise on screen from the left top. The size of 10 is the width; the 4 × 2
    // picture halves the height to 5, all centred on (100, 60).
    const float upright[8] = {95, 57.5f, 105, 57.5f, 105, 62.5f, 95, 62.5f};
    // The corner fields are read as eight floats in a row, x before y, so this depends on their
    // order in the structure.
    const float* got = &corners->x1;
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(got[i], upright[i], 1e-4) << i;

    // After a second the spin has turned it a quarter counter-clockwise: its left-top corner is at the
    // bottom left.
    particle = At(1000 - 1e-6);
    EXPECT_NEAR(particle.angle, 90, 1e-3);
    corners = Magic_GetParticleRectangle(&particle, picture);
    const float turned[8] = {97.5f, 65, 97.5f, 55, 102.5f, 55, 102.5f, 65};
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(got[i], turned[i], 1e-3) << i;

    // Without a picture record the quad is square.
    particle.angle = 0;
    corners = Magic_GetParticleRectangle(&particle, nullptr);
    // The full size now applies to the height too, so the top edge is at 60 - 5 = 55.
    EXPECT_NEAR(corners->y1, 55, 1e-4);
    EXPECT_EQ(Magic_GetParticleRectangle(nullptr, picture), nullptr);
}

TEST_F(ParticleAt, ParticlesMoveAndTurnWithTheEmitterOnlyWhenAsked)
{
    auto type = Single();
    type->speed = CCurve(100);
    Open(type, 0, 0);
    MAGIC_PARTICLE particle = At(500); // at (50, 0)

    Magic_SetEmitterPosition(emitter, 10, 0);
    // The position mode is still off, so the particle stays where it is while its emitter moves
    // away.
    EXPECT_NEAR(Particles(emitter)[0].x, 50, 1e-4);
    Magic_SetEmitterPositionMode(emitter, 1);
    EXPECT_TRUE(Magic_GetEmitterPositionMode(emitter));
    Magic_SetEmitterPosition(emitter, 20, 10);
    // The particle shifts by the emitter's last move, (20, 10) - (10, 0) = (10, 10). The move made
    // before the mode was switched on is not caught up.
    particle = Particles(emitter)[0];
    EXPECT_NEAR(particle.x, 60, 1e-4);
    EXPECT_NEAR(particle.y, 10, 1e-4);

    // A quarter turn about the emitter at (20, 10): 40 px to its right becomes 40 px above it, and the
    // particle now heads up.
    Magic_SetEmitterDirectionMode(emitter, 1);
    Magic_SetEmitterDirection(emitter, 90);
    EXPECT_FLOAT_EQ(Magic_GetEmitterDirection(emitter), 90);
    particle = Particles(emitter)[0];
    EXPECT_NEAR(particle.x, 20, 1e-3);
    EXPECT_NEAR(particle.y, 10 - 40, 1e-3);
    // Shows that the heading turned along with the position: 100 ms at 100 px/s carry the particle
    // 10 px further up, from -30 to -40, and not to the right.
    Magic_Update(emitter, 100);
    particle = Particles(emitter)[0];
    EXPECT_NEAR(particle.x, 20, 1e-3);
    EXPECT_NEAR(particle.y, -40, 1e-3);
}

TEST_F(ParticleAt, ScaleShrinksSizeAndSpeedAndZeroNeverMakesNotANumber)
{
    auto type = Single();
    type->speed = CCurve(100);
    Open(type, 0, 0, 30);
    Magic_SetScale(emitter, 2);
    EXPECT_EQ(Magic_GetScale(emitter), 2);
    MAGIC_PARTICLE particle = At(500);
    EXPECT_NEAR(particle.size, 20, 1e-4);
    // The distance is used because the emitter heads at 30 degrees: doubled to 200 px/s, the speed
    // covers 100 px in 500 ms.
    EXPECT_NEAR(std::hypot(particle.x, particle.y), 100, 1e-3);

    // A transform scaled to nothing yields no direction; the emitter keeps its last one.
    Magic_SetScale(emitter, 0);
    // These four calls must be ignored as a whole. The checks below find the scale still 0 and the
    // direction still 30, and the position keeps its old y as well, although the y passed here, 1,
    // is a valid number.
    Magic_SetEmitterDirection(emitter, std::atan2(std::numeric_limits<float>::quiet_NaN(), 0.0f));
    Magic_SetEmitterDirection(emitter, std::numeric_limits<float>::infinity());
    Magic_SetScale(emitter, std::numeric_limits<float>::quiet_NaN());
    Magic_SetEmitterPosition(emitter, std::numeric_limits<float>::quiet_NaN(), 1);
    EXPECT_EQ(Magic_GetScale(emitter), 0);
    EXPECT_FLOAT_EQ(Magic_GetEmitterDirection(emitter), 30);
    particle = At(500);
    // At scale zero the particle has no size and does not leave the emitter, which still stands at
    // (0, 0).
    EXPECT_EQ(particle.size, 0);
    EXPECT_EQ(particle.x, 0);
    EXPECT_EQ(particle.y, 0);
    const MAGIC_PARTICLE_VERTEXES* corners = Magic_GetParticleRectangle(&particle, nullptr);
    // Walks from the first corner field to the last as consecutive floats; a quad shrunk to a
    // point must still have finite corners.
    for (const float* v = &corners->x1; v <= &corners->y4; ++v)
        EXPECT_TRUE(std::isfinite(*v));
}

} // namespace
} // namespace ParticleFx::Test
