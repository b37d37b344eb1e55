/*
 * Makes textures from decoded pictures through the current renderer. The side limit comes from the
 * renderer while one exists, otherwise from a value kept in this file, and CreateDeviceTexture
 * checks pictures against it.
 */
#include "resources/DeviceTexture.h"

#include "render/RenderDevice.h"
#include "render/RenderTexture.h"
#include "render/Renderer.h"
#include "resources/Bitmap.h"

namespace Engine
{

namespace
{
int32_t sLimitWithoutDevice = 0;
} // namespace

int32_t GetDeviceTextureLimit()
{
    CRenderer* renderer = CRenderer::Instance();
    return renderer ? renderer->GetMaxTextureSize() : sLimitWithoutDevice;
}

void SetTextureLimitWithoutDevice(int32_t iLimit)
{
    sLimitWithoutDevice = iLimit;
}

std::unique_ptr<CRenderTexture> CreateDeviceTexture(const CBitmap& iPicture)
{
    CRenderer* renderer = CRenderer::Instance();
    CRenderDevice* device = renderer ? renderer->GetDevice() : nullptr;
    int32_t limit = GetDeviceTextureLimit();
    // A missing device is refused even when a limit was set for use without one.
    if (!device || iPicture.IsEmpty() || iPicture.GetWidth() > limit || iPicture.GetHeight() > limit)
        return nullptr;
    std::unique_ptr<CRenderTexture> texture =
        device->CreateTexture(iPicture.GetWidth(), iPicture.GetHeight(), false);
    // If the picture cannot be stored, the new texture is released on return.
    if (!texture || !texture->SetBitmapContent(&iPicture))
        return nullptr;
    return texture;
}

} // namespace Engine
