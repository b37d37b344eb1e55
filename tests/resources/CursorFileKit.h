#pragma once
// Writes small cursor and icon files for the reader's tests and the fuzz seeds: the directory with its
// entries around images that are PNG files or bitmaps without their file header, whose declared height
// counts the colour rows and the 1-bit transparency mask stored below them.

#include <optional>
#include <string>
#include <vector>

#include "render/PictureFixtures.h"
#include "resources/Bitmap.h"
#include "resources/PngCodec.h"

namespace Engine::Test
{

struct CCursorEntryPlan
{
    // As the directory lists them: 0 stands for 256.
    uint8_t width = 0, height = 0;
    // Icons keep colour planes and depth in these two fields.
    uint16_t hotspotX = 0, hotspotY = 0;
    std::string image;
    // Fields written instead of the true ones, to make damaged files.
    std::optional<uint32_t> size, offset;
};

// The plan's picture (its 40-byte header, palette and colour rows) followed by the mask, one bit per pixel
// of iMask (rows top-down, set where the screen shows through), rows bottom-up and padded to four bytes.
// iDeclaredHeight replaces the height field when not 0; it is otherwise twice the picture's height.
inline std::string WriteCursorDib(const CBmpPlan& iPlan, const std::vector<bool>& iMask,
                                  int32_t iDeclaredHeight = 0)
{
    constexpr size_t kFileHeaderSize = 14, kHeightField = 8;
    std::string dib = WriteBmp(iPlan).substr(kFileHeaderSize);
    std::string height;
    PutLittle32(height, uint32_t(iDeclaredHeight != 0 ? iDeclaredHeight : 2 * iPlan.height));
    dib.replace(kHeightField, 4, height);
    for (int y = iPlan.height - 1; y >= 0; --y)
    {
        std::string line;
        CBitRow bits(line);
        for (int x = 0; x < iPlan.width; ++x)
            bits.Put(iMask.empty() ? 0 : iMask[size_t(y) * iPlan.width + x] ? 1 : 0, 1);
        bits.End();
        line.append((4 - line.size() % 4) % 4, '\0');
        dib += line;
    }
    return dib;
}

inline std::string WriteCursorPng(const CBitmap& iPicture)
{
    std::vector<uint8_t> file;
    CPngCodec().Encode(iPicture, file);
    return std::string(file.begin(), file.end());
}

// iType 2 for cursors, 1 for icons.
inline std::string WriteCursorFile(const std::vector<CCursorEntryPlan>& iEntries, uint16_t iType = 2)
{
    std::string file;
    PutLittle16(file, 0);
    PutLittle16(file, iType);
    PutLittle16(file, uint32_t(iEntries.size()));
    uint32_t offset = uint32_t(6 + 16 * iEntries.size());
    for (const CCursorEntryPlan& entry : iEntries)
    {
        file += char(entry.width);
        file += char(entry.height);
        file += std::string(2, '\0');
        PutLittle16(file, entry.hotspotX);
        PutLittle16(file, entry.hotspotY);
        PutLittle32(file, entry.size.value_or(uint32_t(entry.image.size())));
        PutLittle32(file, entry.offset.value_or(offset));
        offset += uint32_t(entry.image.size());
    }
    for (const CCursorEntryPlan& entry : iEntries)
        file += entry.image;
    return file;
}

} // namespace Engine::Test
