/*
 * Turns the bytes of a cursor or icon file into one picture with its hotspot. Read walks the
 * directory first and checks every entry, then ChooseEntry picks one by its listed size, and the
 * chosen bytes go to ReadPng or ReadDib depending on what they start with. Both run CheckImage on
 * the size in the image's own header before they decode any pixels. Failures pass through Fail,
 * and the caller's image is written only once everything has succeeded.
 */
#include "resources/CursorFileReader.h"

#include <memory>
#include <vector>

#include "core/Format.h"
#include "resources/BmpCodec.h"
#include "resources/ByteReader.h"
#include "resources/PngCodec.h"

namespace Engine
{

namespace
{
constexpr uint16_t kIconType = 1;
constexpr uint16_t kCursorType = 2;
constexpr size_t kEntrySize = 16;

// One directory entry with sides already widened from their byte form. The hotspot stays 0, 0 for
// icons; size and offset locate the image's bytes from the start of the file.
struct CEntry
{
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t hotspotX = 0;
    uint32_t hotspotY = 0;
    uint32_t size = 0;
    uint32_t offset = 0;
};

// Returns false so that a caller can set the reason and leave in one statement.
bool Fail(std::string& oReason, std::string iReason)
{
    oReason = std::move(iReason);
    return false;
}

// The offset is tested first so that the subtraction cannot wrap, and no sum is formed that could
// overflow. Offset 100 with length 50 in 120 bytes fails, because 50 is more than the 20 left.
bool IsContained(uint64_t iOffset, uint64_t iLength, uint64_t iSize)
{
    return iOffset <= iSize && iLength <= iSize - iOffset;
}

// Needs at least one entry, as the smallest starts at index 0. Listed sides of 32, 48 and 128 give
// the 48 one; 96 and 128 both exceed the preferred side, so the smaller, 96, is taken.
size_t ChooseEntry(const std::vector<CEntry>& iEntries)
{
    auto area = [&](size_t iIndex) { return iEntries[iIndex].width * iEntries[iIndex].height; };
    // The entry count serves as the mark for "nothing fits yet".
    size_t largestFitting = iEntries.size();
    size_t smallest = 0;
    for (size_t i = 0; i < iEntries.size(); ++i)
    {
        if (area(i) < area(smallest))
            smallest = i;
        const bool fits = iEntries[i].width <= uint32_t(CCursorFileReader::kPreferredSide) &&
                          iEntries[i].height <= uint32_t(CCursorFileReader::kPreferredSide);
        // The strict comparison keeps the earlier of two entries with equal areas.
        if (fits && (largestFitting == iEntries.size() || area(i) > area(largestFitting)))
            largestFitting = i;
    }
    return largestFitting < iEntries.size() ? largestFitting : smallest;
}

// The size the image's own header declares, and the directory's hotspot, against the limits.
bool CheckImage(uint32_t iWidth, uint32_t iHeight, const CEntry& iEntry, std::string& oReason)
{
    const uint32_t maxSide = uint32_t(CCursorFileReader::kMaxSide);
    if (iWidth == 0 || iHeight == 0 || iWidth > maxSide || iHeight > maxSide)
        return Fail(oReason, Format("the image size %u x %u is outside 1 to %u", iWidth, iHeight, maxSide));
    if (iEntry.hotspotX >= iWidth || iEntry.hotspotY >= iHeight)
        return Fail(oReason, Format("the hotspot %u, %u lies outside the %u x %u image", iEntry.hotspotX,
                                    iEntry.hotspotY, iWidth, iHeight));
    return true;
}

bool ReadPng(const uint8_t* iData, size_t iSize, const CEntry& iEntry, std::unique_ptr<CBitmap>& oPicture,
             std::string& oReason)
{
    const CPngCodec codec;
    int32_t width = 0, height = 0;
    if (!codec.ReadSize(iData, iSize, width, height))
        return Fail(oReason, "the PNG image's header is damaged");
    if (!CheckImage(uint32_t(width), uint32_t(height), iEntry, oReason))
        return false;
    // The header's size has passed CheckImage by now, so an oversized picture is refused before
    // the decode.
    oPicture = codec.Decode(iData, iSize, CCursorFileReader::kMaxSide);
    return oPicture || Fail(oReason, "the PNG image is damaged");
}

// Colour rows, then as many 1-bit rows of the AND mask, both bottom-up: the declared height counts both.
// A set mask bit lets the screen show through, unless the colours carry an alpha channel of their own.
bool ReadDib(const uint8_t* iData, size_t iSize, const CEntry& iEntry, std::unique_ptr<CBitmap>& oPicture,
             std::string& oReason)
{
    CBmpCodec::CDibInfo info;
    if (!CBmpCodec::ReadDibInfo(iData, iSize, info))
        return Fail(oReason, "the image is neither a PNG nor a readable bitmap");
    // A 32-pixel-high image declares 64 rows, colours and mask together. An odd count cannot be
    // split in two, and top-down rows do not fit the bottom-up layout read below.
    if (info.topDown || info.height % 2 != 0)
        return Fail(oReason, Format("the bitmap height %s%u is not twice an image height",
                                    info.topDown ? "-" : "", info.height));
    const uint32_t height = info.height / 2;
    if (!CheckImage(info.width, height, iEntry, oReason))
        return false;
    // Both sides are at most kMaxSide here, so none of these products can wrap.
    const uint64_t maskOffset = uint64_t(info.pixelOffset) + uint64_t(info.stride) * height;
    // Mask rows are padded to whole 4-byte groups: a width of 32 takes 4 bytes, a width of 33
    // takes 8.
    const size_t maskStride = (size_t(info.width) + 31) / 32 * 4;
    // The mask follows the colour rows, so this one check covers both, and the mask loop below can
    // read without further tests.
    if (!IsContained(maskOffset, uint64_t(maskStride) * height, iSize))
        return Fail(oReason, "the bitmap's pixels or mask run past the image's bytes");
    oPicture = CBmpCodec::DecodeDib(iData, iSize, height, CCursorFileReader::kMaxSide);
    if (!oPicture)
        return Fail(oReason, "the bitmap's pixels cannot be decoded");
    CBitmap& picture = *oPicture;

    const int32_t width = picture.GetWidth();
    // One non-zero alpha byte is enough to keep the picture's alpha and ignore the mask. If all
    // are zero the channel is taken as unused, since keeping it would make the whole picture
    // invisible.
    bool ownAlpha = false;
    if (info.bitCount == 32)
        for (size_t i = 3; i < picture.GetDataSize() && !ownAlpha; i += 4)
            ownAlpha = picture.GetData()[i] != 0;
    if (ownAlpha)
        return true;
    const uint8_t* mask = iData + maskOffset;
    for (uint32_t row = 0; row < height; ++row, mask += maskStride)
    {
        // Mask rows run bottom-up and picture rows top-down, so mask row 0 belongs to the last
        // picture row.
        uint8_t* pixel = picture.GetPixel(0, int32_t(height - 1 - row));
        for (int32_t x = 0; x < width; ++x, pixel += 4)
        {
            // An inverting pixel (mask and colour both set) cannot be shown by a colour cursor: it is
            // left out with the rest of what the mask clears.
            if (mask[x / 8] >> (7 - x % 8) & 1)
                pixel[0] = pixel[1] = pixel[2] = pixel[3] = 0;
            else
                pixel[3] = 255;
        }
    }
    return true;
}
} // namespace

bool CCursorFileReader::Read(const uint8_t* iData, uint32_t iSize, CCursorImage& oImage, std::string& oReason)
{
    // Null data then fails as a file that ends inside its header, with no pointer read.
    if (!iData)
        iSize = 0;
    CByteReader reader(iData, iSize);
    uint16_t reserved = 0, type = 0, count = 0;
    if (!reader.ReadU16(reserved) || !reader.ReadU16(type) || !reader.ReadU16(count))
        return Fail(oReason, "the file ends inside its header");
    if (reserved != 0 || (type != kCursorType && type != kIconType))
        return Fail(oReason, "not a cursor or icon file");
    if (count == 0)
        return Fail(oReason, "the file holds no image");
    if (count > kMaxImages)
        return Fail(oReason, Format("the file lists %u images, more than %u", unsigned(count), kMaxImages));
    // Each entry takes exactly 16 bytes in the loop below, so this check is what lets those reads
    // ignore their results.
    if (count * kEntrySize > reader.Remaining())
        return Fail(oReason,
                    Format("the directory of %u images runs past the end of the file", unsigned(count)));

    std::vector<CEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        CEntry& entry = entries[i];
        uint8_t width = 0, height = 0, colors = 0, spare = 0;
        uint16_t first = 0, second = 0;
        reader.ReadU8(width);
        reader.ReadU8(height);
        reader.ReadU8(colors);
        reader.ReadU8(spare);
        reader.ReadU16(first);
        reader.ReadU16(second);
        reader.ReadU32(entry.size);
        reader.ReadU32(entry.offset);
        // A side of 256 does not fit in the byte and is written as 0.
        entry.width = width == 0 ? 256 : width;
        entry.height = height == 0 ? 256 : height;
        // Icons keep colour planes and depth where cursors keep the hotspot.
        if (type == kCursorType)
        {
            entry.hotspotX = first;
            entry.hotspotY = second;
        }
        // Entries that will not be chosen are checked too: one bad entry refuses the whole file.
        if (entry.size == 0)
            return Fail(oReason, Format("image %u is empty", i));
        if (!IsContained(entry.offset, entry.size, iSize))
            return Fail(oReason, Format("image %u (%u bytes at %u) runs past the end of the file", i,
                                        entry.size, entry.offset));
    }

    const CEntry& chosen = entries[ChooseEntry(entries)];
    const uint8_t* data = iData + chosen.offset;
    std::unique_ptr<CBitmap> picture;
    // The image's leading bytes decide the format, as the directory is not consulted for it;
    // anything not recognised as PNG is tried as a bitmap.
    const bool read = CPngCodec().Recognise(data, chosen.size)
                          ? ReadPng(data, chosen.size, chosen, picture, oReason)
                          : ReadDib(data, chosen.size, chosen, picture, oReason);
    if (!read)
        return false;
    // Reached only after success, which keeps the caller's image unchanged on every failure.
    oImage.bitmap = std::move(*picture);
    oImage.hotspotX = int32_t(chosen.hotspotX);
    oImage.hotspotY = int32_t(chosen.hotspotY);
    return true;
}

} // namespace Engine
