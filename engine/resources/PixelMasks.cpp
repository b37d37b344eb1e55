/*
 * Splits each channel mask into the shift and bit count that ToColor unpacks pixels with; after a
 * false return the channels are only partly set.
 */
#include "resources/PixelMasks.h"

#include <bit>

namespace Engine
{

bool CPixelMasks::Set(uint32_t iRed, uint32_t iGreen, uint32_t iBlue, uint32_t iAlpha)
{
    const uint32_t masks[4] = {iBlue, iGreen, iRed, iAlpha};
    for (int i = 0; i < 4; ++i)
    {
        CChannel& channel = mChannels[i];
        channel = CChannel();
        channel.absent = i == 3 ? 255 : 0;
        if (masks[i] == 0)
            continue;
        // Mask 0x07E0 gives shift 5 and value 0x3F; 0x3F & 0x40 is 0, so it passes with 6 bits.
        uint32_t shift = uint32_t(std::countr_zero(masks[i]));
        uint32_t value = masks[i] >> shift;
        // Contiguous: the shifted mask is a run of ones from bit 0.
        if ((value & (value + 1)) != 0)
            return false;
        channel.mask = masks[i];
        channel.shift = shift;
        channel.bits = uint32_t(std::popcount(value));
    }
    return true;
}

} // namespace Engine
