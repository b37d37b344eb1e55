// The light mask: darkness over a white level read back from headless windows (one the design's shape,
// one letter-boxed 1920 × 1080), the clear colour's animation on a clock the test drives, the light's
// shape and the carried copy, and the mask carried through the game manager's saved block.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "game/GameMan.h"
#include "game/LevelTestKit.h"
#include "game/LightMask.h"
#include "game/LocationPack.h"
#include "platform/sdl/PlatformSDL.h"
#include "render/FakeRenderDevice.h"
#include "render/Renderer.h"
#include "resources/Bitmap.h"
#include "scene/Camera.h"
#include "scene/SceneTestKit.h"
#include "scene/Sprite.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

const CRGBA kDark(0, 0, 0, 255);

// A white location filling the design area, a 256 × 256 light in its middle and the light texture
// "light" (opaque white with an alpha channel, so the light is drawn with blending).
class LightMaskPixels : public ::testing::Test
{
protected:
    void Open(int32_t iWidth, int32_t iHeight)
    {
        mPlatform = CPlatformSDL::Create("", true);
        ASSERT_TRUE(mPlatform);
        // A desktop larger than the window, so that the window gets the size asked for.
        mRenderer = std::make_unique<CRenderer>(
            std::make_unique<CFakeScreen>(2560, 1440, CWindowRect{0, 0, 2560, 1400}), nullptr, nullptr);
        CRenderer::SetInstance(mRenderer.get());
        ASSERT_TRUE(mRenderer->Init());
        mRenderer->ChangeVideoMode({iWidth, iHeight}, false);
        ASSERT_EQ(mRenderer->GetVideoSize(), (CVideoMode{iWidth, iHeight}));
        mTextures = std::make_unique<CTextureKit>();
        mTextures->Add("light", Picture({"##", "##"}));
        mKit.Put("Locations/room/location.xml", LocationXml("room", "", ""));
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
        ASSERT_TRUE(mKit.Level().SetCurrentPack(mKit.Level().FindPackByName("room")));
        mMask = std::make_unique<CLightMask>();
        mMask->SetEnabled(true);
        mMask->SetMaskTexture("light");
        mMask->GetMaskSprite().mSize.SetValue({256, 256});
        mMask->SetMaskPosition({512, 384});
    }
    void TearDown() override
    {
        mMask.reset();
        mKit.Stop();
        mTextures.reset();
        mRenderer.reset();
        CRenderer::SetInstance(nullptr);
        mPlatform.reset();
    }
    std::unique_ptr<CBitmap> Frame()
    {
        mRenderer->Clear(CRGBA(255, 0, 0, 255), 1.0f);
        mRenderer->BeginScene();
        mRenderer->GetCamera()->Apply();
        mKit.Level().Draw();
        mMask->Draw();
        mRenderer->FlushBatch();
        mRenderer->EndScene();
        return mRenderer->GetDevice()->GetBackBufferContent();
    }
    // The colour of the window pixel at a design point (y up) inside the letter-box.
    uint32_t At(const CBitmap& iScreen, float iX, float iY)
    {
        const CViewport& view = mRenderer->GetViewport();
        int32_t x = view.x + int32_t(iX * float(view.width) / CRenderer::kDesignWidth);
        int32_t y =
            view.y + int32_t((CRenderer::kDesignHeight - iY) * float(view.height) / CRenderer::kDesignHeight);
        return iScreen.GetColor(x, y) & 0xFFFFFFu;
    }
    void ExpectLitOnlyUnderTheLight(const CBitmap& iScreen, uint32_t iDark)
    {
        // Under the light (design 384..640 × 256..512) the white level shows.
        for (auto [x, y] : {std::pair{512.0f, 384.0f}, {400.0f, 270.0f}, {625.0f, 495.0f}})
            EXPECT_EQ(At(iScreen, x, y), 0xFFFFFFu) << x << ", " << y;
        // Everywhere else the darkness, to the design area's very corners.
        for (auto [x, y] : {std::pair{4.0f, 4.0f},
                            {1020.0f, 764.0f},
                            {512.0f, 200.0f},
                            {700.0f, 384.0f},
                            {300.0f, 600.0f},
                            {512.0f, 760.0f}})
            EXPECT_EQ(At(iScreen, x, y), iDark) << x << ", " << y;
    }

    std::unique_ptr<CPlatformSDL> mPlatform;
    std::unique_ptr<CRenderer> mRenderer;
    std::unique_ptr<CTextureKit> mTextures;
    CLevelKit mKit;
    std::unique_ptr<CLightMask> mMask;
};

TEST_F(LightMaskPixels, DarkEverywhereButUnderTheLight)
{
    Open(128, 96);
    auto screen = Frame();
    ASSERT_TRUE(screen);
    ExpectLitOnlyUnderTheLight(*screen, 0x000000);

    // A half-transparent blue darkness lets half the white through.
    mMask->SetClearColor(CRGBA(0, 0, 255, 128));
    screen = Frame();
    uint32_t tinted = At(*screen, 20, 20);
    EXPECT_NEAR(int(tinted >> 16 & 0xFF), 127, 2);
    EXPECT_EQ(tinted & 0xFF, 0xFFu);
    EXPECT_EQ(At(*screen, 512, 384), 0xFFFFFFu);

    // Disabled, it leaves the level alone.
    mMask->SetEnabled(false);
    screen = Frame();
    EXPECT_EQ(At(*screen, 20, 20), 0xFFFFFFu);
    EXPECT_EQ(At(*screen, 512, 384), 0xFFFFFFu);
}

TEST_F(LightMaskPixels, TheMaskCoversTheDesignAreaOfALetterBoxedWindow)
{
    Open(1920, 1080);
    ASSERT_EQ(mRenderer->GetViewport().width, 1440);
    // The camera looks 256 units further right: the level moves, the mask stays on the design area.
    mRenderer->GetCamera()->mPosition.SetValue({768, 384});
    mMask->SetMaskPosition({256, 192});
    auto screen = Frame();
    ASSERT_TRUE(screen);
    EXPECT_EQ(At(*screen, 256, 192), 0xFFFFFFu);
    EXPECT_EQ(At(*screen, 512, 384), 0x000000u);
    EXPECT_EQ(At(*screen, 1000, 700), 0x000000u);
    // The bars outside the design area keep the window's clear colour.
    EXPECT_EQ(screen->GetColor(100, 540) & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(screen->GetColor(1820, 540) & 0xFFFFFFu, 0xFF0000u);

    mRenderer->GetCamera()->mPosition.SetValue({512, 384});
    mMask->SetMaskPosition({512, 384});
    screen = Frame();
    ExpectLitOnlyUnderTheLight(*screen, 0x000000);
}

TEST(LightMask, TheClearColourAnimatesOnTheGivenClock)
{
    CLightMask mask;
    mask.SetClearColor(CRGBA(0, 0, 0, 255));
    mask.AnimateClearColor(CRGBA(200, 100, 0, 55), 2.0f, 10.0f);
    const struct
    {
        float now;
        CRGBA expected;
    } steps[] = {
        {10.0f, CRGBA(0, 0, 0, 255)},    {11.0f, CRGBA(100, 50, 0, 155)}, {11.5f, CRGBA(150, 75, 0, 105)},
        {12.0f, CRGBA(200, 100, 0, 55)}, {12.5f, CRGBA(200, 100, 0, 55)},
    };
    for (const auto& s : steps)
    {
        mask.Update(s.now);
        EXPECT_EQ(mask.GetClearColor(), s.expected) << s.now;
    }
    EXPECT_FALSE(mask.IsAnimatingClearColor());

    // Stopped half way, the colour stays where it was.
    mask.AnimateClearColor(CRGBA(0, 0, 0, 255), 2.0f, 20.0f);
    mask.Update(21.0f);
    mask.StopClearColorAnimation();
    mask.Update(30.0f);
    EXPECT_EQ(mask.GetClearColor(), CRGBA(100, 50, 0, 155));

    // An animation of no time does nothing at all.
    mask.AnimateClearColor(CRGBA(1, 2, 3, 4), 0.0f, 40.0f);
    mask.Update(50.0f);
    EXPECT_EQ(mask.GetClearColor(), CRGBA(100, 50, 0, 155));
}

// The light's shape from a location sprite, the carried copy, and the game manager's block.
class LightMaskState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mTextures = std::make_unique<CTextureKit>();
        mTextures->Add("lamp", Picture({"#."}));
        mTextures->Add("glow", Picture({"##"}));
        mKit.Put("Locations/room/location.xml",
                 LocationXml("room", "",
                             "<SPRITE name='lamp' position='10;20' size='64;32' angle='30' scale='2;3'"
                             " default_texture='lamp'/>"));
        mKit.Start();
        ASSERT_TRUE(mKit.Level().LoadLocationPack("room"));
        mLamp = dynamic_cast<CSprite*>(
            mKit.Level().GetObjectRegistry().FindByName<CGameObject>("room/layer/lamp"));
        ASSERT_TRUE(mLamp);
    }
    void TearDown() override
    {
        mKit.Stop();
        mTextures.reset();
    }

    std::unique_ptr<CTextureKit> mTextures;
    CLevelKit mKit;
    CSprite* mLamp = nullptr;
};

TEST_F(LightMaskState, TheLightTakesASpritesShapeAndCarriesACopy)
{
    CLightMask mask;
    mask.GetMaskSprite().mVisible.SetValue(false);
    mask.SetMaskPosition({300, 200});
    mask.SetMaskProperties(*mLamp);
    CSprite& light = mask.GetMaskSprite();
    EXPECT_FLOAT_EQ(light.GetAngle(), 30.0f);
    EXPECT_EQ(light.GetScale(), CVector2(2, 3));
    EXPECT_EQ(light.GetSize(), CVector2(64, 32));
    EXPECT_TRUE(light.IsVisible());
    EXPECT_EQ(light.GetPosition(), CVector2(300, 200));
    EXPECT_EQ(mask.GetMaskTexture(), "lamp");
    ASSERT_TRUE(light.GetMaterial(0)->GetTexture());
    EXPECT_EQ(light.GetMaterial(0)->GetTexture()->GetId(), "lamp");

    mask.SetMaskTexture("glow");
    EXPECT_EQ(mask.GetMaskTexture(), "glow");
    EXPECT_EQ(light.GetMaterial(0)->GetTexture()->GetId(), "glow");
    mask.SetMaskTexture("nothing by that name");
    EXPECT_EQ(mask.GetMaskTexture(), "");
    EXPECT_FALSE(light.GetMaterial(0)->GetTexture());

    mask.SetCarriedObject(mLamp);
    CGameObject* copy = mask.GetCarriedObject();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, mLamp);
    EXPECT_EQ(copy->GetKind(), mLamp->GetKind());
    EXPECT_EQ(copy->GetPosition(), CVector2(300, 200));
    EXPECT_EQ(mLamp->GetPosition(), CVector2(10, 20));
    mask.SetMaskPosition({-5, 7});
    EXPECT_EQ(copy->GetPosition(), CVector2(-5, 7));
    EXPECT_EQ(light.GetPosition(), CVector2(-5, 7));
    mask.ResetCarriedObject();
    EXPECT_FALSE(mask.GetCarriedObject());
}

TEST_F(LightMaskState, TheGameManagersBlockRestoresTheMaskAndItsAnimation)
{
    CGameMan game(std::vector<IInputHandler*>{});
    CLightMask& mask = game.GetLightMask();
    mask.SetEnabled(true);
    mask.SetMaskPosition({300, 200});
    mask.SetMaskProperties(*mLamp);
    mask.SetCarriedObject(mLamp);
    mask.SetClearColor(CRGBA(0, 0, 0, 255));
    mask.AnimateClearColor(CRGBA(200, 0, 0, 55), 4.0f, 100.0f);
    mask.Update(101.0f);
    ASSERT_EQ(mask.GetClearColor(), CRGBA(50, 0, 0, 205));
    CMemoryStream saved;
    ASSERT_TRUE(SerializeObject(game, saved));

    CGameMan other(std::vector<IInputHandler*>{});
    other.GetLightMask().SetCarriedObject(mLamp);
    saved.Seek(0, 0);
    ASSERT_TRUE(DeserializeObject(other, saved));
    EXPECT_EQ(saved.Remaining(), 0u);
    CLightMask& restored = other.GetLightMask();
    EXPECT_TRUE(restored.IsEnabled());
    EXPECT_EQ(restored.GetClearColor(), CRGBA(50, 0, 0, 205));
    EXPECT_EQ(restored.GetMaskPosition(), CVector2(300, 200));
    EXPECT_EQ(restored.GetMaskTexture(), "lamp");
    EXPECT_EQ(restored.GetMaskSprite().GetSize(), CVector2(64, 32));
    ASSERT_TRUE(restored.GetMaskSprite().GetMaterial(0)->GetTexture());
    EXPECT_EQ(restored.GetMaskSprite().GetMaterial(0)->GetTexture()->GetId(), "lamp");
    ASSERT_TRUE(restored.GetCarriedObject());
    EXPECT_EQ(restored.GetCarriedObject()->GetKind(), mLamp->GetKind());
    EXPECT_EQ(restored.GetCarriedObject()->GetPosition(), CVector2(300, 200));
    // The animation resumes at its saved progress.
    restored.Update(103.0f);
    EXPECT_EQ(restored.GetClearColor(), CRGBA(150, 0, 0, 105));
    restored.Update(105.0f);
    EXPECT_EQ(restored.GetClearColor(), CRGBA(200, 0, 0, 55));

    // Cut short anywhere past the marker, the block fails cleanly.
    for (uint32_t length = 1; length < saved.GetSize(); length += 7)
    {
        CMemoryStream cut(1024, saved.GetData(), length);
        CGameMan reader(std::vector<IInputHandler*>{});
        EXPECT_FALSE(reader.Deserialize(cut)) << length;
    }
}

TEST_F(LightMaskState, DamagedRecordsAreRefused)
{
    CLightMask mask;
    mask.SetCarriedObject(mLamp);
    CMemoryStream saved;
    ASSERT_TRUE(mask.Serialize(saved));
    const uint32_t size = saved.GetSize();
    // From the tail: the animation (two times, two colours), the texture ID (empty), the position.
    const uint32_t animation = size - 16, position = size - 16 - 4 - 8;
    auto damaged = [&](uint32_t iOffset, float iValue)
    {
        CMemoryStream copy(1024, saved.GetData(), size);
        std::memcpy(copy.GetData() + iOffset, &iValue, 4);
        CLightMask reader;
        return reader.Deserialize(copy);
    };
    EXPECT_TRUE(damaged(position, 3.0f));
    EXPECT_FALSE(damaged(position, std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(damaged(animation + 4, std::numeric_limits<float>::quiet_NaN()));
    // A texture ID longer than what is left is refused before anything is made of it.
    {
        CMemoryStream copy(1024, saved.GetData(), size);
        const uint32_t huge = 0x7FFFFFFF;
        std::memcpy(copy.GetData() + size - 16 - 4, &huge, 4);
        CLightMask reader;
        EXPECT_FALSE(reader.Deserialize(copy));
    }
}

} // namespace
} // namespace Engine::Test
