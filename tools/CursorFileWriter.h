#pragma once
// Writes ".cur" cursor files for the authoring tools and their tests: one picture with its hotspot, stored
// as a PNG image inside the cursor container so that every alpha value comes back as it was drawn.

#include <cstdint>
#include <string>
#include <vector>

#include "resources/Bitmap.h"
#include "resources/CursorFileReader.h"
#include "resources/PngCodec.h"

namespace Engine::Tools
{

// The largest side the engine reads, which is also the most the container's size bytes can say.
inline constexpr int32_t kMaxCursorSide = CCursorFileReader::kMaxSide;

// The sides and the hotspot checked against what the engine accepts; an empty answer when they pass.
inline std::string CheckCursorPicture(int32_t iWidth, int32_t iHeight, int32_t iHotspotX, int32_t iHotspotY)
{
    const std::string size = std::to_string(iWidth) + " x " + std::to_string(iHeight);
    if (iWidth < 1 || iHeight < 1 || iWidth > kMaxCursorSide || iHeight > kMaxCursorSide)
        return "the picture is " + size + "; a cursor's sides are 1 to " + std::to_string(kMaxCursorSide);
    if (iHotspotX < 0 || iHotspotY < 0 || iHotspotX >= iWidth || iHotspotY >= iHeight)
        return "the hotspot " + std::to_string(iHotspotX) + ", " + std::to_string(iHotspotY) +
               " lies outside the " + size + " picture";
    return std::string();
}

// The whole file: the container's header, its one directory entry and the PNG image. False with oError
// set (and oFile untouched) when the picture or hotspot fails the checks or the picture cannot be encoded.
inline bool EncodeCursorFile(const CBitmap& iPicture, int32_t iHotspotX, int32_t iHotspotY,
                             std::vector<uint8_t>& oFile, std::string& oError)
{
    const int32_t width = iPicture.GetWidth(), height = iPicture.GetHeight();
    oError = CheckCursorPicture(width, height, iHotspotX, iHotspotY);
    if (!oError.empty())
        return false;
    std::vector<uint8_t> image;
    if (!CPngCodec().Encode(iPicture, image))
    {
        oError = "the picture cannot be encoded as PNG";
        return false;
    }

    constexpr uint32_t kHeaderSize = 6, kEntrySize = 16;
    constexpr uint16_t kCursorType = 2;
    std::vector<uint8_t> file;
    file.reserve(kHeaderSize + kEntrySize + image.size());
    auto put16 = [&](uint32_t iValue)
    {
        file.push_back(uint8_t(iValue));
        file.push_back(uint8_t(iValue >> 8));
    };
    auto put32 = [&](uint32_t iValue)
    {
        put16(iValue & 0xFFFF);
        put16(iValue >> 16);
    };
    put16(0);
    put16(kCursorType);
    put16(1);
    // A side of 256 does not fit in its byte and is written as 0.
    file.push_back(uint8_t(width % 256));
    file.push_back(uint8_t(height % 256));
    // No palette, and the reserved byte.
    file.push_back(0);
    file.push_back(0);
    put16(uint32_t(iHotspotX));
    put16(uint32_t(iHotspotY));
    put32(uint32_t(image.size()));
    put32(kHeaderSize + kEntrySize);
    file.insert(file.end(), image.begin(), image.end());
    oFile = std::move(file);
    return true;
}

} // namespace Engine::Tools
