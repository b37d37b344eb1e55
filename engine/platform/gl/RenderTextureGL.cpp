/*
 * Holds one 8-bit RGBA texture with a single level and moves whole bitmaps in and rectangles of
 * pixels out, in BGRA byte order. New storage has undefined content, so clearing it is put off
 * until a read needs it, unless an upload comes first; render targets are cleared at once. Uploads
 * and reads flush the device's collected draws before touching the pixels. A texture whose
 * allocation failed keeps the name 0, and its methods then do nothing or report failure.
 */
#include "platform/gl/RenderTextureGL.h"

#include <epoxy/gl.h>
#include <vector>

#include "core/Format.h"
#include "core/Panic.h"
#include "platform/gl/RenderDeviceGL.h"
#include "resources/Bitmap.h"

namespace Engine
{

namespace
{
// Texture work uses a unit of its own, so the drawing stages keep their bindings.
constexpr GLenum kWorkUnit = GL_TEXTURE2;
} // namespace

CRenderTextureGL::CRenderTextureGL(CRenderDeviceGL* iDevice, int32_t iWidth, int32_t iHeight,
                                   bool iRenderTarget)
    : CRenderTexture(iWidth, iHeight, iRenderTarget), mDevice(iDevice)
{
    // Errors left by earlier calls are drained, or the check after the allocation would blame this
    // texture for them.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &mName);
    glActiveTexture(kWorkUnit);
    glBindTexture(GL_TEXTURE_2D, mName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, iWidth, iHeight, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    GLenum error = glGetError();
    if (error != GL_NO_ERROR)
    {
        Panic(Format("GL error. \ncrash in: %s \ncode: %x \nfunction: %s \nline: %i", "glTexImage2D", error,
                     "Engine::CRenderTextureGL::CRenderTextureGL", __LINE__),
              "RenderTextureGL", __LINE__);
        glDeleteTextures(1, &mName);
        mName = 0;
        return;
    }
    mUndefined = true;
    // A render target is drawn into through its framebuffer at once.
    if (iRenderTarget)
        Define();
}

void CRenderTextureGL::Define()
{
    if (!mUndefined || !mName)
        return;
    SetBitmapContent(nullptr);
}

CRenderTextureGL::~CRenderTextureGL()
{
    mDevice->OnTextureDestroyed(this);
    if (mName)
        glDeleteTextures(1, &mName);
}

// A null or empty bitmap clears the texture to transparent black and counts as success; any other
// bitmap must match the texture's size exactly, since nothing is scaled or cropped.
bool CRenderTextureGL::SetBitmapContent(const CBitmap* iBitmap)
{
    if (!mName)
        return false;
    bool clear = !iBitmap || iBitmap->IsEmpty();
    if (!clear && (iBitmap->GetWidth() != mWidth || iBitmap->GetHeight() != mHeight))
        return false;
    // Draws collected earlier must still see the old content.
    mDevice->Flush();
    std::vector<uint8_t> zeros;
    // Four bytes per pixel: 64 by 32 needs 8192. Widening each factor first keeps the product out
    // of 32-bit arithmetic.
    if (clear)
        zeros.assign(size_t(mWidth) * size_t(mHeight) * 4, 0);
    glActiveTexture(kWorkUnit);
    glBindTexture(GL_TEXTURE_2D, mName);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mWidth, mHeight, GL_BGRA, GL_UNSIGNED_BYTE,
                    clear ? zeros.data() : iBitmap->GetData());
    mUndefined = false;
    return true;
}

std::unique_ptr<CBitmap> CRenderTextureGL::GetBitmapContent(const CRect& iRect)
{
    if (!mName || !IsInside(iRect))
        return nullptr;
    // Right and bottom are exclusive: left 10 and right 42 give 32 columns.
    std::unique_ptr<CBitmap> bitmap = CBitmap::Create(iRect.right - iRect.left, iRect.bottom - iRect.top);
    if (!bitmap)
        return nullptr;
    Define();
    mDevice->Flush();
    // Row 0 is the top row, so the rows come out top-down as they are.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, mDevice->GetReadFramebuffer());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mName, 0);
    glReadPixels(iRect.left, iRect.top, bitmap->GetWidth(), bitmap->GetHeight(), GL_BGRA, GL_UNSIGNED_BYTE,
                 bitmap->GetData());
    // The shared read framebuffer lets go of the texture, so it holds no attachment between reads.
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    mDevice->RestoreFramebuffer();
    return bitmap;
}

} // namespace Engine
