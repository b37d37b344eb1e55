#pragma once
// Colour channels packed into 16- or 32-bit pixels under bit masks, as BMP files declare them, unpacked
// into 8-bit channels.

#include <cstdint>

namespace Engine
{

class CPixelMasks
{
public:
    // False when a mask's bits are not contiguous. A zero alpha mask makes every pixel opaque.
    bool Set(uint32_t iRed, uint32_t iGreen, uint32_t iBlue, uint32_t iAlpha);
    // The pixel as the little-endian value 0xAARRGGBB.
    uint32_t ToColor(uint32_t iPixel) const
    {
        return uint32_t(mChannels[0].Extract(iPixel)) | uint32_t(mChannels[1].Extract(iPixel)) << 8 |
               uint32_t(mChannels[2].Extract(iPixel)) << 16 | uint32_t(mChannels[3].Extract(iPixel)) << 24;
    }

private:
    struct CChannel
    {
        uint32_t mask = 0;
        uint32_t shift = 0;
        uint32_t bits = 0;
        uint8_t absent = 0;
        uint8_t Extract(uint32_t iPixel) const
        {
            if (bits == 0)
                return absent;
            uint32_t value = (iPixel & mask) >> shift;
            // Fewer than 8 bits stretch over 0..255; more keep their high 8.
            return bits >= 8 ? uint8_t(value >> (bits - 8)) : uint8_t(value * 255 / ((1u << bits) - 1));
        }
    };
    // Blue, green, red, alpha: the order of the bytes in a bitmap's pixel.
    CChannel mChannels[4];
};

} // namespace Engine
