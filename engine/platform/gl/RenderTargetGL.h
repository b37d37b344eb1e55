#pragma once
// A render target of the OpenGL device: a framebuffer object over its render texture, with a
// depth-stencil buffer when asked for.

#include "render/RenderTarget.h"

namespace Engine
{

class CRenderDeviceGL;

class CRenderTargetGL : public CRenderTarget
{
public:
    CRenderTargetGL(CRenderDeviceGL* iDevice, int32_t iWidth, int32_t iHeight, bool iDepthStencil);
    ~CRenderTargetGL() override;

    void OnDeviceLost(CRenderer* iSource) override;
    void OnDeviceReset(CRenderer* iSource) override;

    uint32_t GetFramebuffer() const { return mFramebuffer; }

private:
    void CreateResources();
    void ReleaseResources();

    CRenderDeviceGL* mDevice;
    uint32_t mFramebuffer = 0;
    uint32_t mDepthStencil = 0;
};

} // namespace Engine
