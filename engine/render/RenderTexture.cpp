/*
 * Reports a texture's destruction to the renderer, if there is one.
 */
#include "render/RenderTexture.h"

#include "render/Renderer.h"

namespace Engine
{

CRenderTexture::~CRenderTexture()
{
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->OnTextureDestroyed(this);
}

} // namespace Engine
