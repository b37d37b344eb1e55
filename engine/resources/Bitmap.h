#pragma once
// A picture in memory: 32-bit pixels with the bytes blue, green, red, alpha, rows top-down without padding.
// What pictures are decoded into, composed in and read back from textures as.

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{

class CBitmap
{
public:
    // An empty bitmap (0 × 0).
    CBitmap() = default;
    // A zeroed bitmap; negative sizes count as 0. Throws std::bad_alloc when memory runs out.
    CBitmap(int32_t iWidth, int32_t iHeight);
    // The same without throwing: none when a side is negative, the byte count does not fit or memory runs
    // out.
    static std::unique_ptr<CBitmap> Create(int32_t iWidth, int32_t iHeight);

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    bool IsEmpty() const { return mWidth <= 0 || mHeight <= 0; }
    size_t GetDataSize() const { return mPixels.size(); }
    uint8_t* GetData() { return mPixels.data(); }
    const uint8_t* GetData() const { return mPixels.data(); }
    uint8_t* GetPixel(int32_t iX, int32_t iY)
    {
        return mPixels.data() + (size_t(iY) * size_t(mWidth) + iX) * 4;
    }
    const uint8_t* GetPixel(int32_t iX, int32_t iY) const
    {
        return mPixels.data() + (size_t(iY) * size_t(mWidth) + iX) * 4;
    }
    // The pixel as the little-endian value 0xAARRGGBB.
    uint32_t GetColor(int32_t iX, int32_t iY) const;
    void SetColor(int32_t iX, int32_t iY, uint32_t iColor);

    // The hit mask: one bit per pixel, bit x + width × y, set where the alpha byte is not 0.
    std::vector<bool> GetAlphaMask() const;

    // Copies iSource into iDestination with the source's top-left pixel at (iX, iY), clipped to both.
    static void Blit(CBitmap& iDestination, const CBitmap& iSource, int32_t iX, int32_t iY);

private:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<uint8_t> mPixels;
};

} // namespace Engine
