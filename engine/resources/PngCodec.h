#pragma once
// PNG files: every colour type, bit depth and interlacing decoded through libspng (transparency applied,
// 16-bit samples reduced to their high byte, no gamma correction); written as 8-bit RGBA.

#include "resources/PictureCodec.h"

namespace Engine
{

class CPngCodec : public IPictureCodec
{
public:
    bool Recognise(const uint8_t* iData, size_t iSize) const override;
    bool ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const override;
    std::unique_ptr<CBitmap> Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const override;
    bool Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const override;
};

} // namespace Engine
