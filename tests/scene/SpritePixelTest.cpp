/*
 * Draws sprites through the real renderer and compares single screen pixels with the colours that
 * texture, rectangle, tint and place should give. SetUp registers small pictures under ids,
 * MakeSprite builds the sprite under test, and Draw clears, renders, flushes and reads the screen
 * back, so a sprite must be made before the first Draw. Points are chosen in design units with y
 * up and pass through Row to become screen rows. Expected colours are written as alpha, red,
 * green, blue.
 */
#include <functional>
#include <gtest/gtest.h>

#include "render/GLFixture.h"
#include "render/RenderTarget.h"
#include "render/SmoothMaterialImp.h"
#include "scene/SceneTestKit.h"
#include "scene/Sprite.h"

namespace Engine::Test
{
namespace
{

// Sprites drawn by the real renderer into a 128 × 96 window with one design unit per pixel, y up.
class SpritePixels : public CGLFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first because a kit texture makes its device texture on loading,
        // and just when a renderer exists by then.
        CGLFixture::SetUp();
        mTextures = std::make_unique<CTextureKit>();
        // Rows run from the top: red and green above, blue and white below. Four different corners
        // reveal a flip in either direction.
        mTextures->Add("quadrants", Picture({"rg", "b#"}));
        mTextures->Add("halves", Picture({"rrrr", "rrrr", "gggg", "gggg"}));
        mTextures->Add("blue", Picture({"bbbb", "bbbb", "bbbb", "bbbb"}));
        // Neither side is a power of two, which the cross-fade test needs. Its pixels are not
        // looked at.
        mTextures->Add("odd", CBitmap(100, 60));
    }
    void TearDown() override
    {
        // Taken down in reverse: the sprite before the textures it uses, and the textures before
        // the base fixture ends.
        mSprite.reset();
        mTextures.reset();
        CGLFixture::TearDown();
    }
    // A 40 × 40 sprite centred at (64, 48): it covers x 44..84 and y 28..68.
    CSprite& MakeSprite()
    {
        // Replaces any earlier sprite, so a reference from a previous call is no longer valid.
        mSprite = std::make_unique<CSprite>("s");
        mSprite->mPosition.StoreValue({64, 48});
        mSprite->mSize.StoreValue({40, 40});
        mSprite->OnLoaded();
        return *mSprite;
    }
    std::unique_ptr<CBitmap> Draw()
    {
        Renderer().Clear(CRGBA::Black(), 1.0f);
        mSprite->Render();
        // Drawing is batched: without the flush the sprite's quads might not be on the screen yet
        // when it is read.
        Renderer().FlushBatch();
        return Screen();
    }
    // Screen rows count from the top.
    static int32_t Row(int32_t iY) { return kHeight - 1 - iY; }

    std::unique_ptr<CTextureKit> mTextures;
    std::unique_ptr<CSprite> mSprite;
};

TEST_F(SpritePixels, PlainMaterialDrawsTheTextureUprightAndTinted)
{
    CSprite& sprite = MakeSprite();
    sprite.GetMaterial(0)->GetImp()->mTextureId.SetValue("quadrants");
    auto screen = Draw();
    ASSERT_TRUE(screen);
    // The four points lie 3 units inside the sprite's corners, far from the seams where
    // neighbouring texels could blend.
    EXPECT_TRUE(PixelNear(*screen, 47, Row(65), 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*screen, 81, Row(65), 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*screen, 47, Row(31), 0xFF0000FF));
    EXPECT_TRUE(PixelNear(*screen, 81, Row(31), 0xFFFFFFFF));
    // x 40 is left of the sprite's edge at 44, and y 72 is above its top at 68, so both pixels
    // keep the clear colour.
    EXPECT_TRUE(PixelNear(*screen, 40, Row(48), 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 64, Row(72), 0xFF000000));

    // Mirrored rectangle and a tint.
    sprite.GetMaterial(0)->mTexRect.SetValue({1, 0, 0, 1});
    sprite.GetMaterial(0)->mColor.SetValue(CRGBA(255, 255, 0, 255));
    screen = Draw();
    EXPECT_TRUE(PixelNear(*screen, 47, Row(65), 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*screen, 81, Row(65), 0xFFFF0000));
    // Shows both changes at once: mirroring brings the white texel to the lower left, and the tint
    // takes its blue away, leaving yellow.
    EXPECT_TRUE(PixelNear(*screen, 47, Row(31), 0xFFFFFF00));
    // What is drawn and what is hit agree.
    EXPECT_TRUE(sprite.IsPointInside({81, 65}));
}

TEST_F(SpritePixels, SmoothMaterialCrossFadesIntoAPowerOfTwoTarget)
{
    CSprite& sprite = MakeSprite();
    CMaterial& material = *sprite.GetMaterial(0);
    material.SetType(CSmoothMaterialImp::kTypeId);
    // Fetched after SetType, because the type decides which implementation the material holds.
    auto* smooth = dynamic_cast<CSmoothMaterialImp*>(material.GetImp());
    ASSERT_TRUE(smooth);
    smooth->mTextureAltId.SetValue("blue");
    smooth->mTextureId.SetValue("halves");
    ASSERT_TRUE(smooth->GetTarget());
    // Both pictures are 4 × 4, already a power of two, so the target keeps that size.
    EXPECT_EQ(smooth->GetTarget()->GetWidth(), 4);

    auto screen = Draw();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(PixelNear(*screen, 64, Row(60), 0xFFFF0000)) << "factor 0 shows the main texture, upright";
    EXPECT_TRUE(PixelNear(*screen, 64, Row(36), 0xFF00FF00));

    smooth->mSmoothFactor.SetValue(0.5f);
    screen = Draw();
    // 0.5 gives the second texture 127/255 and the first 128/255.
    EXPECT_TRUE(PixelNear(*screen, 64, Row(60), 0xFF80007F));
    // 0.5 · 255 = 127.5 is cut to 127 (7F), and the rest is 128 (80). Here the main texture is
    // green, so green gets 80 and blue 7F.
    EXPECT_TRUE(PixelNear(*screen, 64, Row(36), 0xFF00807F));
    EXPECT_TRUE(PixelNear(*screen, 40, Row(48), 0xFF000000));

    smooth->mSmoothFactor.SetValue(1.0f);
    screen = Draw();
    EXPECT_TRUE(PixelNear(*screen, 64, Row(60), 0xFF0000FF));

    smooth->mTextureId.SetValue("odd");
    ASSERT_TRUE(smooth->GetTarget());
    // The target takes the next power of two on each side: 100 becomes 128 and 60 becomes 64.
    EXPECT_EQ(smooth->GetTarget()->GetWidth(), 128);
    EXPECT_EQ(smooth->GetTarget()->GetHeight(), 64);
}

// A sprite keeps what it drew from one frame to the next: every change in between must still show.
TEST_F(SpritePixels, EachChangeBetweenFramesShowsInTheNextFrame)
{
    CSprite& sprite = MakeSprite();
    CMaterial& material = *sprite.GetMaterial(0);
    material.GetImp()->mTextureId.SetValue("quadrants");
    auto screen = Draw();
    ASSERT_TRUE(screen);
    ASSERT_TRUE(PixelNear(*screen, 47, Row(65), 0xFFFF0000));

    struct Step
    {
        const char* what;
        std::function<void()> change;
        // y is already a screen row, converted by Row where the step is written.
        int32_t x, y;
        uint32_t color;
    };
    CSprite other("other");
    other.GetMaterial(0)->GetImp()->mTextureId.SetValue("blue");
    // Snapped to 30, this place covers x 10..50, which holds the pixel checked after the copy.
    other.mPosition.StoreValue({30.4f, 48});
    other.mSize.StoreValue({40, 40});
    other.OnLoaded();
    // The steps build on one another and their order matters: texture, rectangle and tint stay in
    // force until a later step changes them.
    const Step steps[] = {
        // Moved by a fraction: snapped to whole units, the texture mapped as before.
        {"a move",
         [&] {
             // 20.4 snaps to 20, so the sprite covers x 0..40. Pixels 3 and 37 are again 3 units
             // in from its sides, as 47 and 81 were before.
             sprite.mPosition.SetValue({20.4f, 48});
         },
         3, Row(65), 0xFFFF0000},
        {"the move's other corner", [] {}, 37, Row(31), 0xFFFFFFFF},
        {"another texture", [&] { material.GetImp()->mTextureId.SetValue("halves"); }, 20, Row(60),
         0xFFFF0000},
        {"another rectangle",
         [&] {
             // Keeps just the green half of the picture and stretches it over the sprite. The tint
             // step then gives 255 · 128 / 255 = 128, or 80, over black.
             material.mTexRect.SetValue({0, 0.5f, 1, 1});
         },
         20, Row(36), 0xFF00FF00},
        // Half transparent over black: blending follows the colour.
        {"a translucent tint", [&] { material.mColor.SetValue(CRGBA(255, 255, 255, 128)); }, 20, Row(36),
         0xFF008000},
        {"an opaque tint again", [&] { material.mColor.SetValue(CRGBA::White()); }, 20, Row(36), 0xFF00FF00},
        // A material that prepares its picture, then a plain one again.
        {"a cross-faded material",
         [&]
         {
             // Undoes the half rectangle, which would otherwise still apply to the cross-faded
             // picture.
             material.mTexRect.SetValue({0, 0, 1, 1});
             // The main texture id has to survive a change of type: the later plain step expects
             // the green of "halves" without setting it again.
             material.SetType(CSmoothMaterialImp::kTypeId);
             auto* smooth = dynamic_cast<CSmoothMaterialImp*>(material.GetImp());
             ASSERT_TRUE(smooth);
             smooth->mTextureAltId.SetValue("blue");
             smooth->mSmoothFactor.SetValue(1.0f);
         },
         20, Row(60), 0xFF0000FF},
        {"a frame with no change", [] {}, 20, Row(60), 0xFF0000FF},
        {"a plain material again", [&] { material.SetType(CMaterialImp::kTypeId); }, 20, Row(36), 0xFF00FF00},
        // A copy takes the other's look and place.
        {"a copy of another sprite", [&] { sprite.CopyFrom(other); }, 20, Row(48), 0xFF0000FF},
    };
    for (const Step& step : steps)
    {
        step.change();
        // Draws after every step, even those that change nothing, so a picture kept from the last
        // frame is checked both when it may be reused and when it may not.
        screen = Draw();
        ASSERT_TRUE(screen);
        EXPECT_TRUE(PixelNear(*screen, step.x, step.y, step.color)) << "after " << step.what;
    }
}

} // namespace
} // namespace Engine::Test
