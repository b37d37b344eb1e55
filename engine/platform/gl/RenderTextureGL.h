#pragma once
// A device texture of the OpenGL device: RGBA8 storage filled and read as BGRA bytes, so a bitmap goes in
// and comes out byte for byte; row 0 is the picture's top row. Linear filtering, clamped addressing.

#include "render/RenderTexture.h"

namespace Engine
{

class CRenderDeviceGL;

class CRenderTextureGL : public CRenderTexture
{
public:
    // Starts transparent black; GetName is 0 when OpenGL could not make it.
    CRenderTextureGL(CRenderDeviceGL* iDevice, int32_t iWidth, int32_t iHeight, bool iRenderTarget);
    ~CRenderTextureGL() override;

    bool SetBitmapContent(const CBitmap* iBitmap) override;
    std::unique_ptr<CBitmap> GetBitmapContent(const CRect& iRect) override;

    uint32_t GetName() const { return mName; }
    // Storage is made without content, since pictures fill theirs at once; the first use that could see
    // it (drawing with it, reading it back) fills it with transparent black if nothing was put in.
    void Define();

private:
    CRenderDeviceGL* mDevice;
    uint32_t mName = 0;
    bool mUndefined = false;
};

} // namespace Engine
