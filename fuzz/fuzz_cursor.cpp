// Cursor and icon files as the system cursors are read from them: a picture comes back only with a
// hotspot inside it and sides within the reader's limits, and a refusal always says why.

#include <string>

#include "resources/CursorFileReader.h"

using namespace Engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize > UINT32_MAX)
        return 0;
    CCursorImage image;
    std::string reason;
    if (!CCursorFileReader::Read(iData, uint32_t(iSize), image, reason))
    {
        if (reason.empty() || !image.bitmap.IsEmpty())
            __builtin_trap();
        return 0;
    }
    const CBitmap& picture = image.bitmap;
    if (picture.IsEmpty() || picture.GetWidth() > CCursorFileReader::kMaxSide ||
        picture.GetHeight() > CCursorFileReader::kMaxSide || image.hotspotX < 0 || image.hotspotY < 0 ||
        image.hotspotX >= picture.GetWidth() || image.hotspotY >= picture.GetHeight() ||
        picture.GetDataSize() != size_t(picture.GetWidth()) * size_t(picture.GetHeight()) * 4)
        __builtin_trap();
    // Every pixel was written, so reading any of them is defined.
    uint32_t sum = 0;
    for (size_t i = 0; i < picture.GetDataSize(); i += 64)
        sum += picture.GetData()[i];
    asm volatile("" : : "r"(sum));
    return 0;
}
