// Frame sequences: which frame shows when, the cross-fade between neighbours, and the frames as drawn.

#include <gtest/gtest.h>

#include "animation/AnimationKit.h"
#include "animation/FrameSequenceAnimation.h"
#include "render/GLFixture.h"
#include "render/SmoothMaterialImp.h"
#include "scene/Sprite.h"

namespace Engine::Test
{
namespace
{

// Sprites are built from XML with a frame sequence whose textures are named f0, f1 and so on, and
// the shown frame is checked first on the material and then in rendered pixels. The duration is
// shared equally between the frames, so progress alone decides the texture, its neighbour and the
// blend. Sequence appends one frame with an unknown texture, which has to be dropped without
// shifting the timing. Textures are therefore registered before the sprite is read.
std::string Sequence(const std::string& iAttributes, int iFrames)
{
    std::string frames;
    for (int i = 0; i < iFrames; ++i)
        frames += "<FRAME texture='f" + std::to_string(i) + "'/>";
    return "<SPRITE name='s' position='64;48' size='40;40'><ANIMATIONS><FRAMESEQUENCE name='walk' " +
           iAttributes + "><FRAMES>" + frames +
           "<FRAME texture='unknown'/></FRAMES></FRAMESEQUENCE></ANIMATIONS></SPRITE>";
}

TEST(FrameSequence, TheFrameAndTheCrossFadeFollowTheProgress)
{
    CAnimationKit kit;
    CTextureKit textures;
    for (int i = 0; i < 4; ++i)
        textures.Add("f" + std::to_string(i), Picture({"r"}));
    // Four frames over 2 seconds last 0.5 each, so 1.1 is 0.2 into f2. The fade is centred on the
    // frame boundary and smooth_factor wide, in frames: with 0.5 it runs from 0.25 before to 0.25
    // after, and (0.2 + 0.25) / 0.5 = 0.9 of f2 over f1. A factor of 7 acts as 1: 0.2 + 0.5 = 0.7.
    // Without a loop f0 has no frame before it and fades from itself; with one, f3 is its
    // neighbour.
    struct CCase
    {
        const char* attributes;
        float progress;
        const char* texture;
        const char* alternate;
        float blend;
    } cases[] = {
        {"duration='2'", 1.1f, "f2", "f2", 0.0f},
        {"duration='2' smooth='1' smooth_factor='0.5'", 1.1f, "f1", "f2", 0.9f},
        {"duration='2' smooth='1' smooth_factor='0.5'", 1.25f, "f2", "f2", 0.0f},
        {"duration='2' smooth='1' smooth_factor='0.5'", 1.45f, "f2", "f3", 0.3f},
        {"duration='2' smooth='1' smooth_factor='0.5'", 0.05f, "f0", "f0", 0.7f},
        {"duration='2' smooth='1' smooth_factor='0.5' loop='1'", 0.05f, "f3", "f0", 0.7f},
        {"duration='2' smooth='1' smooth_factor='0.5' loop='1'", 1.95f, "f3", "f0", 0.3f},
        {"duration='2' smooth='1' smooth_factor='7'", 1.1f, "f1", "f2", 0.7f},
        {"duration='2'", 2.0f, "f3", "f3", 0.0f},
        {"duration='0'", 0.0f, "f0", "f0", 0.0f},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.attributes) + " at " + std::to_string(c.progress));
        std::unique_ptr<CGameObject> object = CAnimationKit::Make(Sequence(c.attributes, 4));
        auto* walk = static_cast<CFrameSequenceAnimation*>(object->GetAnimations().FindByName("walk"));
        ASSERT_TRUE(walk);
        EXPECT_EQ(walk->GetFrames().size(), 4u) << "an unknown texture is no frame";
        walk->Play();
        CSmoothMaterialImp* material = walk->GetMaterial();
        ASSERT_TRUE(material);
        // The sequence writes into the sprite's own first material, so its texture changes reach
        // what is drawn.
        EXPECT_EQ(material, static_cast<CSprite&>(*object).GetMaterial(0)->GetImp());
        // Setting the progress updates the material at once; no frame is needed.
        walk->mProgress.SetValue(c.progress);
        EXPECT_EQ(material->mTextureId.GetValue(), c.texture);
        EXPECT_EQ(material->mTextureAltId.GetValue(), c.alternate);
        EXPECT_NEAR(material->mSmoothFactor.GetValue(), c.blend, 1e-5f);
    }
}

TEST(FrameSequence, OnlySpritesAreStepped)
{
    CAnimationKit kit;
    CTextureKit textures;
    textures.Add("f0", Picture({"r"}));
    std::unique_ptr<CGameObject> object = CAnimationKit::Make(
        "<OBJECT name='o'><ANIMATIONS><FRAMESEQUENCE name='walk' duration='1' start_playing='1'><FRAMES>"
        "<FRAME texture='f0'/></FRAMES></FRAMESEQUENCE></ANIMATIONS></OBJECT>");
    auto* walk = static_cast<CFrameSequenceAnimation*>(object->GetAnimations().FindByName("walk"));
    ASSERT_TRUE(walk);
    // A plain object has no material to step, yet the animation still plays and its progress
    // follows the clock.
    EXPECT_EQ(walk->GetMaterial(), nullptr);
    kit.Frame(0.5, {object.get()});
    EXPECT_FLOAT_EQ(walk->GetProgress(), 0.5f);
}

// A 40 × 40 sprite over three one-second frames, red, green and blue, drawn by the real renderer.
class FrameSequencePixels : public CGLFixture
{
protected:
    void TearDown() override
    {
        // The object goes first, then the textures, then the kit with its managers, all before the
        // base TearDown. Left to the destructor, they would be released only after that TearDown
        // had run.
        mObject.reset();
        mTextures.reset();
        mKit.reset();
        CGLFixture::TearDown();
    }
    std::unique_ptr<CAnimationKit> mKit = std::make_unique<CAnimationKit>();
    std::unique_ptr<CTextureKit> mTextures = std::make_unique<CTextureKit>();
    std::unique_ptr<CGameObject> mObject;
};

TEST_F(FrameSequencePixels, TheSpriteShowsTheFrameOfTheMoment)
{
    mTextures->Add("f0", Picture({"rr", "rr"}));
    mTextures->Add("f1", Picture({"gg", "gg"}));
    mTextures->Add("f2", Picture({"bb", "bb"}));
    mObject = CAnimationKit::Make(Sequence("duration='3' start_playing='1' loop='1'", 3));
    // The times reached are 0.5, 1.5, 2.5 and 3.5, the middle of each one-second frame and far
    // from a change. The last wraps to 0.5 and must be red again.
    struct CStep
    {
        double advance;
        uint32_t color;
    } steps[] = {{0.5, 0xFFFF0000u}, {1.0, 0xFF00FF00u}, {1.0, 0xFF0000FFu}, {1.0, 0xFFFF0000u}};
    double time = 0.0;
    for (const CStep& step : steps)
    {
        mKit->Frame(step.advance, {mObject.get()});
        time += step.advance;
        Renderer().Clear(CRGBA::Black(), 1.0f);
        mObject->Render();
        // The batch has to be flushed before the screen is read, or the sprite might not be drawn
        // yet.
        Renderer().FlushBatch();
        std::unique_ptr<CBitmap> screen = Screen();
        ASSERT_TRUE(screen);
        // The bitmap's rows run opposite to the scene's y, hence the flip. The second probe at x =
        // 20 is clear of a sprite 40 wide placed at 64.
        EXPECT_TRUE(PixelNear(*screen, 64, kHeight - 1 - 48, step.color)) << "at " << time;
        EXPECT_TRUE(PixelNear(*screen, 20, kHeight - 1 - 48, 0xFF000000u)) << "outside the sprite";
    }
}

} // namespace
} // namespace Engine::Test
