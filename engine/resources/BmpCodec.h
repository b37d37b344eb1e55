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
};

} // namespace Engine
