/*
 * Ties a render target's lifetime to the renderer: construction adds it as a listener, destruction
 * reports it, and without a renderer both steps are skipped.
 */
#include "render/RenderTarget.h"

#include "render/Renderer.h"

namespace Engine
{

CRenderTarget::CRenderTarget(int32_t iWidth, int32_t iHeight, bool iDepthStencil)
    : mWidth(iWidth), mHeight(iHeight), mDepthStencil(iDepthStencil)
{
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->AddListener(this);
}

CRenderTarget::~CRenderTarget()
{
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->OnRenderTargetDestroyed(this);
}

} // namespace Engine
