#include <gtest/gtest.h>

#include "game/LevelTestKit.h"
#include "game/LocationPack.h"
#include "render/GLFixture.h"
#include "scene/Camera.h"
#include "scene/SceneTestKit.h"
#include "scene/Sprite.h"

namespace Engine::Test
{
namespace
{

// The current location drawn by the level manager into a 128 × 96 window through the default camera,
// which fits the 1024 × 768 design area into it: eight world units to a pixel.
class LocationPixels : public CGLFixture
{
protected:
    void SetUp() override
    {
        CGLFixture::SetUp();
        mTextures = std::make_unique<CTextureKit>();
        mTextures->Add("quadrants", Picture({"rg", "b."}));
        // A 512 × 384 sprite in the middle of the screen; its lower right quarter is transparent.
        mKit.Put("Locations/room/location.xml",
                 LocationXml("room", "",
                             "<SPRITE name='picture' position='512;384' size='512;384'"
                             " default_texture='quadrants'/>"));
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
        ASSERT_TRUE(mKit.Level().SetCurrentPack(mKit.Level().FindPackByName("room")));
        Renderer().EndScene();
    }
    void TearDown() override
    {
        mKit.Stop();
        mTextures.reset();
        CGLFixture::TearDown();
    }
    std::unique_ptr<CBitmap> Draw()
    {
        Renderer().Clear(CRGBA::Black(), 1.0f);
        Renderer().BeginScene();
        Renderer().GetCamera()->Apply();
        mKit.Level().Draw();
        Renderer().FlushBatch();
        Renderer().EndScene();
        return Screen();
    }

    std::unique_ptr<CTextureKit> mTextures;
    CLevelKit mKit;
};

TEST_F(LocationPixels, LayerAndSpriteAppearThroughTheCamera)
{
    auto* sprite = dynamic_cast<CSprite*>(
        mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room/layer/picture"));
    ASSERT_TRUE(sprite);
    ASSERT_TRUE(sprite->GetMaterial(0)->GetTexture());
    auto screen = Draw();
    ASSERT_TRUE(screen);
    // Screen rows count from the top; the sprite covers columns 32..95 and rows 24..71.
    EXPECT_TRUE(PixelNear(*screen, 40, 30, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*screen, 88, 30, 0xFF00FF00));
    EXPECT_TRUE(PixelNear(*screen, 40, 66, 0xFF0000FF));
    // Where the sprite is transparent and around it, the location's white box shows.
    EXPECT_TRUE(PixelNear(*screen, 88, 66, 0xFFFFFFFF));
    EXPECT_TRUE(PixelNear(*screen, 10, 10, 0xFFFFFFFF));
    EXPECT_TRUE(PixelNear(*screen, 120, 90, 0xFFFFFFFF));

    // Moving the camera 256 units right moves the picture 32 pixels left.
    Renderer().GetCamera()->mPosition.SetValue({768, 384});
    screen = Draw();
    EXPECT_TRUE(PixelNear(*screen, 8, 30, 0xFFFF0000));
    EXPECT_TRUE(PixelNear(*screen, 56, 30, 0xFF00FF00));
    // Past the location's right edge nothing is drawn.
    EXPECT_TRUE(PixelNear(*screen, 100, 30, 0xFF000000));

    // Without a current location nothing is drawn at all.
    mKit.Level().Reset();
    screen = Draw();
    EXPECT_TRUE(PixelNear(*screen, 8, 30, 0xFF000000));
    EXPECT_TRUE(PixelNear(*screen, 64, 48, 0xFF000000));
}

} // namespace
} // namespace Engine::Test
