#pragma once
// BMP files, read by our own bounded reader: 1-, 4- and 8-bit palettes (plain or run-length), 16-bit,
// 24-bit and 32-bit pixels (with colour masks), bottom-up or top-down. Written as 32-bit with alpha.

#include "resources/PictureCodec.h"

namespace Engine
{

class CBmpCodec : public IPictureCodec
{
public:
    bool Recognise(const uint8_t* iData, size_t iSize) const override;
    bool ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const override;
    std::unique_ptr<CBitmap> Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const override;
    bool Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const override;

    // What a bitmap without the file header declares, as other containers embed it: the info header, its
    // masks and palette, then the pixels right after them.
    struct CDibInfo
    {
        uint32_t width = 0;
        // As declared, a container may stack more rows below the picture's own.
        uint32_t height = 0;
        bool topDown = false;
        uint32_t bitCount = 0;
        // Where the pixel rows start and how far apart they are, in bytes.
        size_t pixelOffset = 0;
        size_t stride = 0;
    };
    static bool ReadDibInfo(const uint8_t* iData, size_t iSize, CDibInfo& oInfo);
    // The first iRows stored rows of such a bitmap as a picture iRows high; none when the header is broken,
    // the pixels are run-length coded, a side is above iMaxSide or a row lies past the bytes.
    static std::unique_ptr<CBitmap> DecodeDib(const uint8_t* iData, size_t iSize, uint32_t iRows,
                                              int32_t iMaxSide);
};

} // namespace Engine
