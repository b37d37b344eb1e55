#pragma once
// An off-screen surface to draw into: it owns the render texture that receives the drawing, which users
// bind to show the result. It takes part in the renderer's device-loss handling while it lives.

#include <cstdint>
#include <memory>

#include "render/RenderTexture.h"
#include "render/RendererListener.h"

namespace Engine
{

class CRenderTarget : public IRendererListener
{
public:
    // Registers with the renderer's listeners.
    CRenderTarget(int32_t iWidth, int32_t iHeight, bool iDepthStencil);
    // Leaves the renderer's listeners and any place the renderer still keeps it bound.
    ~CRenderTarget() override;
    CRenderTarget(const CRenderTarget&) = delete;
    CRenderTarget& operator=(const CRenderTarget&) = delete;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    bool HasDepthStencil() const { return mDepthStencil; }
    // The texture drawn into; none while the device resources are missing.
    CRenderTexture* GetTexture() const { return mTexture.get(); }

protected:
    int32_t mWidth;
    int32_t mHeight;
    bool mDepthStencil;
    std::unique_ptr<CRenderTexture> mTexture;
};

} // namespace Engine
