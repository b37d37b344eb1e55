#pragma once
// TGA files, read by our own bounded reader: true colour (15/16/24/32-bit), grey and colour-mapped
// pictures, plain or run-length, in any of the four corner orders. The format has no signature: a file is
// taken for one when its header is plausible, after every other type was ruled out. Written as 32-bit.

#include "resources/PictureCodec.h"

namespace Engine
{

class CTgaCodec : public IPictureCodec
{
public:
    bool Recognise(const uint8_t* iData, size_t iSize) const override;
    bool ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const override;
    std::unique_ptr<CBitmap> Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const override;
    bool Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const override;
};

} // namespace Engine
