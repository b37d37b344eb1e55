/*
 * Builds and tears down the GL objects behind a render target: a colour texture made by the
 * device, a framebuffer over it and, on request, one renderbuffer for depth and stencil.
 * Construction and device reset share one creation path; destruction and device loss first tell
 * the device, then free everything. Between a loss and a reset there is no texture and the
 * framebuffer name is 0.
 */
#include "platform/gl/RenderTargetGL.h"

#include <epoxy/gl.h>

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/gl/RenderDeviceGL.h"
#include "platform/gl/RenderTextureGL.h"

namespace Engine
{

CRenderTargetGL::CRenderTargetGL(CRenderDeviceGL* iDevice, int32_t iWidth, int32_t iHeight,
                                 bool iDepthStencil)
    : CRenderTarget(iWidth, iHeight, iDepthStencil), mDevice(iDevice)
{
    CreateResources();
}

CRenderTargetGL::~CRenderTargetGL()
{
    mDevice->OnRenderTargetDestroyed(this);
    ReleaseResources();
}

void CRenderTargetGL::OnDeviceLost(CRenderer*)
{
    mDevice->OnRenderTargetDestroyed(this);
    ReleaseResources();
}

void CRenderTargetGL::OnDeviceReset(CRenderer*)
{
    CreateResources();
}

void CRenderTargetGL::ReleaseResources()
{
    if (mFramebuffer)
        glDeleteFramebuffers(1, &mFramebuffer);
    if (mDepthStencil)
        glDeleteRenderbuffers(1, &mDepthStencil);
    // Zeroed names let a second release, such as the destructor's after a device loss, skip the
    // deletes.
    mFramebuffer = mDepthStencil = 0;
    mTexture.reset();
}

void CRenderTargetGL::CreateResources()
{
    ReleaseResources();
    mTexture = mDevice->CreateTexture(mWidth, mHeight, true);
    if (!mTexture)
        return;
    mDevice->Flush();
    glGenFramebuffers(1, &mFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           static_cast<CRenderTextureGL*>(mTexture.get())->GetName(), 0);
    if (HasDepthStencil())
    {
        glGenRenderbuffers(1, &mDepthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, mWidth, mHeight);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  mDepthStencil);
    }
    // The status is that of the framebuffer bound now, so it is read before the device's own
    // binding returns.
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    mDevice->RestoreFramebuffer();
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        Panic(Format("GL error. \ncrash in: %s \ncode: %x \nfunction: %s \nline: %i",
                     "glCheckFramebufferStatus", status, "Engine::CRenderTargetGL::CreateResources",
                     __LINE__),
              "RenderTargetGL", __LINE__);
        // An incomplete framebuffer is not kept: the target ends up without a texture, as after a
        // device loss.
        ReleaseResources();
    }
}

} // namespace Engine
