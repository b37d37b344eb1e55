/*
 * Gates bitmap allocation on the declared size, so a decoder that calls CreateBitmap has nothing
 * to fill when a limit fails.
 */
#include "resources/PictureCodec.h"

#include "resources/Bitmap.h"

namespace Engine
{

bool IPictureCodec::IsAllowedSize(uint64_t iWidth, uint64_t iHeight, int32_t iMaxSide,
                                  uint64_t iMaxPixelsFromInput)
{
    if (iWidth == 0 || iHeight == 0 || iMaxSide <= 0)
        return false;
    if (iWidth > uint64_t(iMaxSide) || iHeight > uint64_t(iMaxSide))
        return false;
    // Both sides fit in 31 bits here, so the product cannot wrap.
    uint64_t pixels = iWidth * iHeight;
    return pixels <= kMaxPixels && pixels <= iMaxPixelsFromInput;
}

std::unique_ptr<CBitmap> IPictureCodec::CreateBitmap(uint64_t iWidth, uint64_t iHeight, int32_t iMaxSide,
                                                     uint64_t iMaxPixelsFromInput)
{
    // The limits come first because the narrowing below keeps the values intact only for sides
    // already held to iMaxSide, itself an int32_t.
    if (!IsAllowedSize(iWidth, iHeight, iMaxSide, iMaxPixelsFromInput))
        return nullptr;
    return CBitmap::Create(int32_t(iWidth), int32_t(iHeight));
}

} // namespace Engine
