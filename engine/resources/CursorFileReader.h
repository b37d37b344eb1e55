#pragma once
// Reads a ".cur" cursor file (or an icon file of the same container, whose hotspot is its top-left pixel)
// into one picture and its hotspot, for the platform to make a colour cursor from. Every count, offset and
// size is checked against the file's bytes before anything is allocated; a damaged file gives a short
// reason, and the caller names the file when it reports it.
//
// Of the images a file holds, the largest by area with no side above kPreferredSide is taken, else the
// smallest; the first of equal ones wins. The choice goes by the sizes the directory lists, but the
// picture keeps the size its own header declares when the two differ, and the hotspot must lie inside it.

#include <cstdint>
#include <string>

#include "resources/Bitmap.h"

namespace Engine
{

struct CCursorImage
{
    // Rows top-down, 32-bit BGRA: pixels the file marks transparent have alpha 0.
    CBitmap bitmap;
    int32_t hotspotX = 0;
    int32_t hotspotY = 0;
};

class CCursorFileReader
{
public:
    static constexpr uint32_t kMaxImages = 64;
    static constexpr int32_t kMaxSide = 256;
    static constexpr int32_t kPreferredSide = 64;

    // False with oReason set when the bytes are not a cursor or icon file or are damaged; oImage is then
    // left as it was.
    static bool Read(const uint8_t* iData, uint32_t iSize, CCursorImage& oImage, std::string& oReason);
};

} // namespace Engine
