#pragma once
// One picture file type the loader accepts: how its files are recognised, sized, decoded into bitmaps and
// written from them. Decoders take whole files in memory and never trust a number in them.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{

class CBitmap;

class IPictureCodec
{
public:
    // No picture holds more pixels than this (16384 × 16384, 1 GiB as BGRA): a header alone never makes
    // the loader reserve more, whatever it declares.
    static constexpr uint64_t kMaxPixels = uint64_t(1) << 28;

    virtual ~IPictureCodec() = default;

    // Whether the bytes begin like a file of this type.
    virtual bool Recognise(const uint8_t* iData, size_t iSize) const = 0;
    // The size the header declares; false for a header that is broken or not of this type.
    virtual bool ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const = 0;
    // The picture as 32-bit BGRA, rows top-down; none for a broken file or one with a side above iMaxSide.
    virtual std::unique_ptr<CBitmap> Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const = 0;
    // The file of a non-empty bitmap; false when it cannot be written.
    virtual bool Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const = 0;

    // The bitmap a decoder fills, once the declared size passes every limit: sides from 1 to iMaxSide,
    // at most kMaxPixels pixels and at most iMaxPixelsFromInput, which a decoder derives from how many
    // pixels its remaining bytes can describe at all. None when a limit fails or memory runs out.
    static std::unique_ptr<CBitmap> CreateBitmap(uint64_t iWidth, uint64_t iHeight, int32_t iMaxSide,
                                                 uint64_t iMaxPixelsFromInput = UINT64_MAX);
    static bool IsAllowedSize(uint64_t iWidth, uint64_t iHeight, int32_t iMaxSide,
                              uint64_t iMaxPixelsFromInput = UINT64_MAX);
};

} // namespace Engine
