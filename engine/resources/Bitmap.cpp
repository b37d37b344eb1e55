/*
 * Allocates 32-bit pictures, reads and writes their pixels, derives hit masks and copies one
 * picture into another with clipping. The constructor reports a failed allocation by throwing, and
 * Create turns that into null. Pixel access does no range check, so callers must keep coordinates
 * inside the picture; Blit does so by clipping first.
 */
#include "resources/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "core/Panic.h"

namespace Engine
{

namespace
{
// Bytes of a width × height picture, or 0 when it cannot be held in this process's address space.
size_t ByteCount(int32_t iWidth, int32_t iHeight)
{
    // Two positive 32-bit sides times 4 stay below 2^64, so the product cannot wrap. Callers pass
    // positive sides only, which leaves 0 free to mean failure.
    uint64_t bytes = uint64_t(iWidth) * uint64_t(iHeight) * 4u;
    if (bytes > std::numeric_limits<size_t>::max() / 2)
        return 0;
    return size_t(bytes);
}
} // namespace

CBitmap::CBitmap(int32_t iWidth, int32_t iHeight)
{
    // One side of 0 gives a 0 × 0 bitmap, even if the other side is positive.
    if (iWidth <= 0 || iHeight <= 0)
        return;
    size_t bytes = ByteCount(iWidth, iHeight);
    if (bytes == 0)
        throw std::bad_alloc();
    mPixels.assign(bytes, 0);
    mWidth = iWidth;
    mHeight = iHeight;
}

std::unique_ptr<CBitmap> CBitmap::Create(int32_t iWidth, int32_t iHeight)
{
    if (iWidth < 0 || iHeight < 0)
        return nullptr;
    // Sizes with a 0 side skip this check and yield an empty bitmap, not null.
    if (iWidth > 0 && iHeight > 0 && ByteCount(iWidth, iHeight) == 0)
        return nullptr;
    try
    {
        return std::make_unique<CBitmap>(iWidth, iHeight);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

uint32_t CBitmap::GetColor(int32_t iX, int32_t iY) const
{
    const uint8_t* pixel = GetPixel(iX, iY);
    // Built byte by byte, so the value does not depend on the processor's byte order.
    return uint32_t(pixel[0]) | uint32_t(pixel[1]) << 8 | uint32_t(pixel[2]) << 16 | uint32_t(pixel[3]) << 24;
}

void CBitmap::SetColor(int32_t iX, int32_t iY, uint32_t iColor)
{
    uint8_t* pixel = GetPixel(iX, iY);
    pixel[0] = uint8_t(iColor);
    pixel[1] = uint8_t(iColor >> 8);
    pixel[2] = uint8_t(iColor >> 16);
    pixel[3] = uint8_t(iColor >> 24);
}

std::vector<bool> CBitmap::GetAlphaMask() const
{
    std::vector<bool> mask(size_t(mWidth > 0 && mHeight > 0 ? mWidth : 0) *
                           size_t(mHeight > 0 ? mHeight : 0));
    // Alpha is the fourth byte of each pixel: bit 2 comes from byte 11.
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = mPixels[i * 4 + 3] != 0;
    return mask;
}

void CBitmap::Blit(CBitmap& iDestination, const CBitmap& iSource, int32_t iX, int32_t iY)
{
    if (&iDestination == &iSource || iSource.IsEmpty())
        return;
    // Equal sizes at the origin need no clipping, so the whole pixel array is copied.
    if (iX == 0 && iY == 0 && iDestination.mWidth == iSource.mWidth &&
        iDestination.mHeight == iSource.mHeight)
    {
        iDestination.mPixels = iSource.mPixels;
        return;
    }
    // Both rectangles in 64-bit so that far-away positions cannot wrap around.
    int64_t dstLeft = std::max<int64_t>(0, iX), dstTop = std::max<int64_t>(0, iY);
    // A source 4 wide at x = -2 on a destination 10 wide gives destination columns 0 to 2 and
    // source columns 2 to 4, ends excluded: both are 2 wide.
    int64_t dstRight = std::min<int64_t>(iDestination.mWidth, int64_t(iX) + iSource.mWidth);
    int64_t dstBottom = std::min<int64_t>(iDestination.mHeight, int64_t(iY) + iSource.mHeight);
    int64_t srcLeft = std::max<int64_t>(0, -int64_t(iX)), srcTop = std::max<int64_t>(0, -int64_t(iY));
    int64_t srcRight = std::min<int64_t>(iSource.mWidth, int64_t(iDestination.mWidth) - iX);
    int64_t srcBottom = std::min<int64_t>(iSource.mHeight, int64_t(iDestination.mHeight) - iY);
    // An empty intersection has size 0 whichever way it missed.
    int64_t width = std::max<int64_t>(0, dstRight - dstLeft),
            height = std::max<int64_t>(0, dstBottom - dstTop);
    // The copied size is worked out from both sides and must agree, since the memcpy below uses
    // one width for both pictures.
    if (width != std::max<int64_t>(0, srcRight - srcLeft) ||
        height != std::max<int64_t>(0, srcBottom - srcTop))
    {
        Panic("Rect intersect error", "Bitmap", __LINE__);
        return;
    }
    if (width == 0 || height == 0)
        return;
    for (int64_t row = 0; row < height; ++row)
        std::memcpy(iDestination.GetPixel(int32_t(dstLeft), int32_t(dstTop + row)),
                    iSource.GetPixel(int32_t(srcLeft), int32_t(srcTop + row)), size_t(width) * 4);
}

} // namespace Engine
