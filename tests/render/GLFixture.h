#pragma once
// A real renderer with the OpenGL device in a small window, headless under SDL's offscreen driver,
// with a projection that maps design units to pixels (y up) and helpers that read pixels back.

#include <gtest/gtest.h>
#include <memory>

#include "platform/sdl/PlatformSDL.h"
#include "render/RenderDevice.h"
#include "render/RenderOperation.h"
#include "render/RenderTarget.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "render/Vertex.h"
#include "resources/Bitmap.h"

namespace Engine::Test
{

class CGLFixture : public ::testing::Test
{
protected:
    static constexpr int32_t kWidth = 128;
    static constexpr int32_t kHeight = 96;

    void SetUp() override
    {
        mPlatform = CPlatformSDL::Create("", true);
        ASSERT_TRUE(mPlatform);
        mRenderer = std::make_unique<CRenderer>();
        CRenderer::SetInstance(mRenderer.get());
        ASSERT_TRUE(mRenderer->Init());
        mRenderer->ChangeVideoMode({kWidth, kHeight}, false);
        ASSERT_EQ(mRenderer->GetVideoSize(), (CVideoMode{kWidth, kHeight}));
        mRenderer->SetProjectionMatrix(PixelProjection(kWidth, kHeight));
        mRenderer->Clear(CRGBA::Black(), 1.0f);
        mRenderer->BeginScene();
    }
    void TearDown() override
    {
        mRenderer.reset();
        CRenderer::SetInstance(nullptr);
        mPlatform.reset();
    }

    // Design units to clip space over a iWidth × iHeight area, y up.
    static CMatrix3 PixelProjection(int32_t iWidth, int32_t iHeight)
    {
        CMatrix3 projection = CMatrix3::Scale(2.0f / iWidth, 2.0f / iHeight);
        projection.PostMultiply(CMatrix3::Translation(-1.0f, -1.0f));
        return projection;
    }
    CRenderer& Renderer() { return *mRenderer; }
    CRenderDevice& Device() { return *mRenderer->GetDevice(); }
    std::unique_ptr<CBitmap> Screen()
    {
        auto screen = Device().GetBackBufferContent();
        EXPECT_TRUE(screen);
        EXPECT_EQ(screen->GetWidth(), kWidth);
        EXPECT_EQ(screen->GetHeight(), kHeight);
        return screen;
    }
    // A plain rectangle drawn at once.
    void FillRect(float iX0, float iY0, float iX1, float iY1, const CRGBA& iColor)
    {
        CRenderOperation rect;
        rect.AddRect(iX0, iY0, iX1, iY1, iColor);
        Renderer().Render(rect);
    }
    // A texture holding the bitmap.
    std::unique_ptr<CRenderTexture> Texture(const CBitmap& iBitmap)
    {
        auto texture = Device().CreateTexture(iBitmap.GetWidth(), iBitmap.GetHeight(), false);
        EXPECT_TRUE(texture && texture->SetBitmapContent(&iBitmap));
        return texture;
    }
    static CBitmap Solid(int32_t iWidth, int32_t iHeight, uint32_t iColor)
    {
        CBitmap bitmap(iWidth, iHeight);
        for (int32_t y = 0; y < iHeight; ++y)
            for (int32_t x = 0; x < iWidth; ++x)
                bitmap.SetColor(x, y, iColor);
        return bitmap;
    }

    std::unique_ptr<CPlatformSDL> mPlatform;
    std::unique_ptr<CRenderer> mRenderer;
};

// Each channel of the pixel (x, row from the top) within iTolerance of the 0xAARRGGBB colour.
inline ::testing::AssertionResult PixelNear(const CBitmap& iBitmap, int32_t iX, int32_t iY, uint32_t iColor,
                                            int iTolerance = 1)
{
    uint32_t actual = iBitmap.GetColor(iX, iY);
    for (int shift = 0; shift < 32; shift += 8)
    {
        int a = int(actual >> shift & 0xFF), e = int(iColor >> shift & 0xFF);
        if (a - e > iTolerance || e - a > iTolerance)
            return ::testing::AssertionFailure() << "pixel (" << iX << ", " << iY << ") is " << std::hex
                                                 << actual << ", expected " << iColor;
    }
    return ::testing::AssertionSuccess();
}

} // namespace Engine::Test
