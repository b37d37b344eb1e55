#pragma once
// JPEG files, baseline and progressive, decoded and written through libjpeg-turbo. Decoding takes the
// fast integer transform without smoothed chroma upsampling; grey pictures come out grey and CMYK ones are
// converted to RGB; every picture is opaque. Pictures are written at the highest quality.

#include "resources/PictureCodec.h"

namespace Engine
{

class CJpegCodec : public IPictureCodec
{
public:
    bool Recognise(const uint8_t* iData, size_t iSize) const override;
    bool ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const override;
    std::unique_ptr<CBitmap> Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const override;
    bool Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const override;
};

} // namespace Engine
