#pragma once
// A device texture: exact size, one level, 32-bit with alpha, filled from and read back into bitmaps
// byte for byte. Render-target textures are what render targets draw into.

#include <cstdint>
#include <memory>

#include "core/Rect.h"

namespace Engine
{

class CBitmap;

class CRenderTexture
{
public:
    CRenderTexture(int32_t iWidth, int32_t iHeight, bool iRenderTarget)
        : mWidth(iWidth), mHeight(iHeight), mRenderTarget(iRenderTarget)
    {
    }
    // Tells the renderer, so that a later texture at the same address is never taken for this one.
    virtual ~CRenderTexture();
    CRenderTexture(const CRenderTexture&) = delete;
    CRenderTexture& operator=(const CRenderTexture&) = delete;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    bool IsRenderTarget() const { return mRenderTarget; }

    // No bitmap or an empty one clears the texture to transparent black; a bitmap of another size is
    // refused (false) and the texture is left as it was.
    virtual bool SetBitmapContent(const CBitmap* iBitmap) = 0;
    // A new bitmap of the rectangle (left, top, right, bottom in texels, top row 0); none unless it is
    // at least 1 × 1 and lies inside the texture.
    virtual std::unique_ptr<CBitmap> GetBitmapContent(const CRect& iRect) = 0;

protected:
    bool IsInside(const CRect& iRect) const
    {
        return iRect.left >= 0 && iRect.top >= 0 && iRect.right > iRect.left && iRect.bottom > iRect.top &&
               iRect.right <= mWidth && iRect.bottom <= mHeight;
    }

    int32_t mWidth;
    int32_t mHeight;
    bool mRenderTarget;
};

} // namespace Engine
