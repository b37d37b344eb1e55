/*
 * Draws a texture as one quad over the design screen, under a projection of its own that is
 * removed again afterwards.
 */
#include "app/LogoPicture.h"

#include <algorithm>
#include <cmath>

#include "render/RenderOperation.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"

namespace Engine
{

CLogoPicture::CLogoPicture(std::unique_ptr<CRenderTexture> iTexture)
    : mRect(0, 0, static_cast<float>(CRenderer::kDesignWidth), static_cast<float>(CRenderer::kDesignHeight)),
      mTexture(std::move(iTexture))
{
}

CLogoPicture::~CLogoPicture() = default;

void CLogoPicture::Draw() const
{
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer || !mTexture)
        return;
    // Design pixels with y up, whatever camera the game has.
    CMatrix3 projection = CMatrix3::Scale(2.0f / CRenderer::kDesignWidth, 2.0f / CRenderer::kDesignHeight);
    // The scale takes 0..width to 0..2, and this shift brings that to the -1..1 of clip space; the
    // same holds for the height.
    projection.PostMultiply(CMatrix3::Translation(-1.0f, -1.0f));
    renderer->PushProjectionMatrix();
    renderer->PushModelViewMatrix();
    renderer->SetProjectionMatrix(projection);
    renderer->SetModelViewMatrix(CMatrix3());
    renderer->SetAlphaBlend(true);
    renderer->SetIntense(false);
    renderer->SetTexture(0, mTexture.get());
    renderer->SetTexture(1, nullptr);
    CRenderOperation quad;
    // Clamping keeps the cast within a byte; an alpha of 0.5 gives 127.5, rounded to 128.
    uint8_t alpha = static_cast<uint8_t>(std::lround(std::clamp(mAlpha, 0.0f, 1.0f) * 255.0f));
    quad.AddQuad(mRect.x1, mRect.y1, mRect.x2, mRect.y2, 0.0f, 0.0f, 1.0f, 1.0f, CRGBA(255, 255, 255, alpha));
    renderer->Render(quad);
    // The picture owns the texture, so the renderer is not left holding a pointer that dies with
    // the picture.
    renderer->SetTexture(0, nullptr);
    renderer->PopModelViewMatrix();
    renderer->PopProjectionMatrix();
}

} // namespace Engine
