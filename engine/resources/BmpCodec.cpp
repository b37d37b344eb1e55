/*
 * Reads and writes BMP pictures, both as whole files and as bare DIBs without a file header.
 * ReadInfo checks the headers and gathers size, masks, palette and pixel offset into a CHeader,
 * which the later steps rely on. Plain pixels must pass HoldsAllRows before DecodePlain, which
 * does no bounds checks itself; run-length data is checked code by code while it is drawn. Encode
 * writes a single form, 32-bit uncompressed and bottom-up, which the decoder can copy row by row.
 */
#include "resources/BmpCodec.h"

#include <algorithm>
#include <cstring>

#include "resources/Bitmap.h"
#include "resources/ByteReader.h"
#include "resources/PixelMasks.h"

namespace Engine
{

namespace
{
constexpr size_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

enum Compression : uint32_t
{
    Plain = 0,
    RunLength8 = 1,
    RunLength4 = 2,
    BitFields = 3,
    AlphaBitFields = 6
};

// What the headers say, every number already checked against the file's bytes.
struct CHeader
{
    uint32_t width = 0;
    uint32_t height = 0;
    bool topDown = false;
    uint32_t bitCount = 0;
    uint32_t compression = Plain;
    CPixelMasks masks;
    // Set when a stored 32-bit pixel has the same byte layout as CBitmap, so rows can be copied
    // without going through the masks.
    bool plainBgra = false;
    uint32_t palette[256] = {};
    size_t dataOffset = 0;
};

// Rows are padded to four bytes.
uint64_t RowStride(uint32_t iWidth, uint32_t iBitCount)
{
    // Bits are rounded up to whole 32-bit words: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 =
    // 3 words, so 12 bytes for 9 bytes of pixels.
    return (uint64_t(iWidth) * iBitCount + 31) / 32 * 4;
}

bool IsContained(uint64_t iOffset, uint64_t iLength, size_t iSize)
{
    // The first test keeps iSize - iOffset from wrapping, and subtracting avoids a sum that could
    // overflow.
    return iOffset <= iSize && iLength <= iSize - iOffset;
}

// The info header from iInfoStart on, with its masks and palette. iDataOffset is where the file header puts
// the pixels; without a file header (0) they follow the palette directly.
bool ReadInfo(const uint8_t* iData, size_t iSize, size_t iInfoStart, uint32_t iDataOffset, CHeader& oHeader)
{
    CByteReader reader(iData, iSize);
    const bool pixelsFollowPalette = iDataOffset == 0;
    size_t dataOffset = iDataOffset;
    uint32_t headerSize = 0;
    if (!reader.SeekTo(iInfoStart) || !reader.ReadU32(headerSize))
        return false;
    int64_t width = 0, height = 0;
    uint16_t planes = 0, bitCount = 0;
    uint32_t compression = Plain, colorsUsed = 0;
    size_t paletteEntrySize = 4;
    // The oldest header has unsigned 16-bit sides, so it cannot be top-down, and its palette
    // entries are three bytes without a spare one.
    if (headerSize == kCoreHeaderSize)
    {
        uint16_t coreWidth = 0, coreHeight = 0;
        if (!reader.ReadU16(coreWidth) || !reader.ReadU16(coreHeight) || !reader.ReadU16(planes) ||
            !reader.ReadU16(bitCount))
            return false;
        width = coreWidth;
        height = coreHeight;
        paletteEntrySize = 3;
    }
    else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
             headerSize == 124)
    {
        int32_t infoWidth = 0, infoHeight = 0;
        // The skipped 12 bytes are the image size and the two resolutions, the last 4 the count of
        // important colours; none of them affects decoding.
        if (!reader.ReadI32(infoWidth) || !reader.ReadI32(infoHeight) || !reader.ReadU16(planes) ||
            !reader.ReadU16(bitCount) || !reader.ReadU32(compression) || !reader.Skip(12) ||
            !reader.ReadU32(colorsUsed) || !reader.Skip(4))
            return false;
        width = infoWidth;
        height = infoHeight;
    }
    else
        return false;
    // Moves past whatever a longer header holds beyond the fields read, so the reader stands where
    // the palette or the separate masks begin.
    if (!reader.SeekTo(iInfoStart + headerSize))
        return false;
    // A negative height marks rows stored top-down. In 64 bits even the lowest 32-bit value can be
    // negated; the result, 2147483648, is then refused by the INT32_MAX check.
    if (height < 0)
    {
        oHeader.topDown = true;
        height = -height;
    }
    if (width <= 0 || height <= 0 || height > INT32_MAX || planes != 1)
        return false;
    oHeader.width = uint32_t(width);
    oHeader.height = uint32_t(height);
    oHeader.bitCount = bitCount;
    oHeader.compression = compression;

    // Each compression allows only certain bit depths. DecodePlain depends on this, as it has no
    // branch for other depths.
    switch (compression)
    {
    case Plain:
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
            bitCount != 32)
            return false;
        break;
    case RunLength8:
    case RunLength4:
        // Run-length pictures are always stored bottom-up.
        if (bitCount != (compression == RunLength8 ? 8 : 4) || oHeader.topDown)
            return false;
        break;
    case BitFields:
    case AlphaBitFields:
        if (bitCount != 16 && bitCount != 32)
            return false;
        break;
    default:
        return false;
    }

    uint32_t red = 0, green = 0, blue = 0, alpha = 0;
    if (compression == BitFields || compression == AlphaBitFields)
    {
        // The masks follow the basic header, inside the longer headers and after the 40-byte one.
        const bool withAlpha = compression == AlphaBitFields || headerSize >= 56;
        // A second reader fetches the masks, because the main one already stands at the header's
        // end. It only has to move on when the masks follow a 40-byte header, since they then lie
        // between header and palette.
        CByteReader masks(iData, iSize);
        if (!masks.SeekTo(iInfoStart + kInfoHeaderSize) || !masks.ReadU32(red) || !masks.ReadU32(green) ||
            !masks.ReadU32(blue) || (withAlpha && !masks.ReadU32(alpha)))
            return false;
        if (headerSize == kInfoHeaderSize && !reader.SeekTo(masks.GetPosition()))
            return false;
        // Without an alpha mask, a 32-bit pixel's spare high byte is its alpha when the colours leave it
        // free.
        if (!withAlpha && bitCount == 32 && ((red | green | blue) & 0xFF000000u) == 0)
            alpha = 0xFF000000u;
    }
    else if (bitCount == 16)
    {
        // Without masks, 16-bit pixels hold five bits per colour and the top bit is unused. The
        // alpha mask stays 0.
        red = 0x7C00;
        green = 0x03E0;
        blue = 0x001F;
    }
    else if (bitCount == 32)
    {
        red = 0x00FF0000;
        green = 0x0000FF00;
        blue = 0x000000FF;
        alpha = 0xFF000000u;
    }
    // Only 16-bit and 32-bit pixels go through masks; a set of masks that is not accepted makes
    // the whole header invalid.
    if (bitCount >= 16 && bitCount != 24 && !oHeader.masks.Set(red, green, blue, alpha))
        return false;
    oHeader.plainBgra = bitCount == 32 && red == 0x00FF0000 && green == 0x0000FF00 && blue == 0x000000FF &&
                        alpha == 0xFF000000u;

    // Pixels may not start inside the headers or beyond the end of the file.
    if (!pixelsFollowPalette && (dataOffset < iInfoStart + headerSize || dataOffset >= iSize))
        return false;
    if (bitCount <= 8)
    {
        // Indices beyond the stored entries show the first colour, black and opaque.
        for (uint32_t& entry : oHeader.palette)
            entry = 0xFF000000u;
        // A colour count of 0 means the full palette, and larger counts are cut to it, so the
        // 256-entry array cannot overflow. With an 8-bit picture, a palette at byte 54 and pixels
        // at byte 86, the full 256 shrinks to (86 - 54) / 4 = 8 entries.
        uint32_t maxColors = 1u << bitCount;
        uint32_t count = colorsUsed == 0 || colorsUsed > maxColors ? maxColors : colorsUsed;
        // Some writers store fewer entries than the header implies; the pixels start where they start.
        if (!pixelsFollowPalette && dataOffset > reader.GetPosition())
            count = std::min<uint64_t>(count, (dataOffset - reader.GetPosition()) / paletteEntrySize);
        if (count * paletteEntrySize > reader.Remaining())
            return false;
        for (uint32_t i = 0; i < count; ++i)
        {
            const uint8_t* entry = reader.Here() + i * paletteEntrySize;
            // Entries are stored blue, green, red; a fourth byte is ignored and alpha is set to
            // opaque. The bytes 0x10, 0x20, 0x30 become 0xFF302010.
            oHeader.palette[i] = 0xFF000000u | uint32_t(entry[2]) << 16 | uint32_t(entry[1]) << 8 | entry[0];
        }
        reader.Skip(count * paletteEntrySize);
    }
    if (pixelsFollowPalette)
    {
        // For a bare DIB the offset is only known now: a 40-byte header and two 4-byte colours put
        // the pixels at byte 48.
        dataOffset = reader.GetPosition();
        if (dataOffset >= iSize)
            return false;
    }
    oHeader.dataOffset = dataOffset;
    return true;
}

bool ReadHeader(const uint8_t* iData, size_t iSize, CHeader& oHeader)
{
    CByteReader reader(iData, iSize);
    uint32_t dataOffset = 0;
    // The signature, file size and reserved fields fill the first 10 bytes; the stored file size
    // is not used.
    if (!reader.Skip(10) || !reader.ReadU32(dataOffset))
        return false;
    // A file whose pixels start at offset 0 overlaps its own headers.
    return dataOffset != 0 && ReadInfo(iData, iSize, kFileHeaderSize, dataOffset, oHeader);
}

// Whether the file holds every row the header declares. Rows are padded to four bytes; a last row
// without its padding is accepted.
bool HoldsAllRows(const CHeader& iHeader, size_t iSize)
{
    uint64_t rowBits = uint64_t(iHeader.width) * iHeader.bitCount;
    uint64_t stride = RowStride(iHeader.width, iHeader.bitCount);
    // Each row but the last counts with its padding: 3 × 2 pixels of 24 bits need 12 + 9 = 21
    // bytes. The height must be at least 1, or height - 1 would wrap; ReadInfo and DecodeDib see
    // to that.
    return IsContained(iHeader.dataOffset, stride * (iHeader.height - 1) + (rowBits + 7) / 8, iSize);
}

// Output row of a stored row.
int32_t TargetRow(const CHeader& iHeader, uint32_t iStoredRow)
{
    // In a bottom-up picture of height 4, stored row 0 lands on output row 3.
    return int32_t(iHeader.topDown ? iStoredRow : iHeader.height - 1 - iStoredRow);
}

void DecodePlain(const CHeader& iHeader, const uint8_t* iData, CBitmap& oBitmap)
{
    const uint32_t width = iHeader.width;
    const size_t stride = size_t(RowStride(width, iHeader.bitCount));
    for (uint32_t row = 0; row < iHeader.height; ++row)
    {
        // The offset and stride are trusted here, so HoldsAllRows must have accepted this header,
        // with this height, beforehand.
        const uint8_t* source = iData + iHeader.dataOffset + row * stride;
        uint8_t* target = oBitmap.GetPixel(0, TargetRow(iHeader, row));
        switch (iHeader.bitCount)
        {
        case 1:
        case 4:
        case 8:
        {
            const uint32_t bits = iHeader.bitCount;
            const uint32_t perByte = 8 / bits;
            const uint32_t indexMask = (1u << bits) - 1;
            for (uint32_t x = 0; x < width; ++x, target += 4)
            {
                // The leftmost pixel sits in the highest bits. With 4 bits, x = 0 shifts by 4 and
                // x = 1 by 0; with 1 bit, x = 0 shifts by 7. An index stays below 2 to the power
                // of the bit count, so it fits the palette array.
                uint32_t shift = 8 - bits * (x % perByte + 1);
                uint32_t color = iHeader.palette[source[x / perByte] >> shift & indexMask];
                std::memcpy(target, &color, 4);
            }
            break;
        }
        case 16:
            for (uint32_t x = 0; x < width; ++x, target += 4, source += 2)
            {
                uint32_t color = iHeader.masks.ToColor(uint32_t(source[0] | source[1] << 8));
                std::memcpy(target, &color, 4);
            }
            break;
        case 24:
            for (uint32_t x = 0; x < width; ++x, target += 4, source += 3)
            {
                target[0] = source[0];
                target[1] = source[1];
                target[2] = source[2];
                // 24-bit pixels carry no alpha, so they come out opaque.
                target[3] = 255;
            }
            break;
        case 32:
            if (iHeader.plainBgra)
            {
                std::memcpy(target, source, size_t(width) * 4);
                break;
            }
            for (uint32_t x = 0; x < width; ++x, target += 4, source += 4)
            {
                uint32_t color = iHeader.masks.ToColor(uint32_t(source[0]) | uint32_t(source[1]) << 8 |
                                                       uint32_t(source[2]) << 16 | uint32_t(source[3]) << 24);
                std::memcpy(target, &color, 4);
            }
            break;
        }
    }
}

// Runs and literal stretches of palette indices, with end-of-row, move and end-of-picture codes. Pixels
// no code reaches keep the first palette colour; a code that leads outside the picture makes it broken.
bool DecodeRunLength(const CHeader& iHeader, const uint8_t* iData, size_t iSize, CBitmap& oBitmap)
{
    const bool fourBit = iHeader.compression == RunLength4;
    const uint32_t width = iHeader.width, height = iHeader.height;
    // Done first, because the codes may skip pixels or stop early.
    for (int32_t y = 0; y < int32_t(height); ++y)
        for (int32_t x = 0; x < int32_t(width); ++x)
            std::memcpy(oBitmap.GetPixel(x, y), &iHeader.palette[0], 4);
    CByteReader reader(iData, iSize);
    reader.SeekTo(iHeader.dataOffset);
    // The position is in stored rows, counted from the bottom; TargetRow flips it when drawing.
    // Every step that raises x is checked against width - x first, so x stays within 0 to width
    // and that subtraction cannot wrap.
    uint32_t x = 0, row = 0;
    auto put = [&](uint32_t iIndex)
    {
        std::memcpy(oBitmap.GetPixel(int32_t(x), TargetRow(iHeader, row)), &iHeader.palette[iIndex], 4);
        ++x;
    };
    uint8_t count = 0, value = 0;
    while (reader.ReadU8(count) && reader.ReadU8(value))
    {
        if (count > 0)
        {
            // An end-of-row code after the last row leaves row equal to height, which is harmless
            // until something is to be drawn there. The whole run is checked once, so put needs no
            // check of its own.
            if (row >= height || count > width - x)
                return false;
            // A 4-bit run alternates the two halves of its value, high half first: count 5 with
            // 0x3A draws 3, 10, 3, 10, 3.
            for (uint32_t i = 0; i < count; ++i)
                put(fourBit ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0)
        {
            x = 0;
            ++row;
        }
        else if (value == 1)
            return true;
        else if (value == 2)
        {
            // The move is relative to the current position and does not return x to the row's
            // start. Pixels passed over keep the fill colour.
            uint8_t right = 0, up = 0;
            if (!reader.ReadU8(right) || !reader.ReadU8(up) || right > width - x || up > height - row)
                return false;
            x += right;
            row += up;
        }
        else
        {
            // A literal stretch of value indices, padded to an even byte count.
            size_t bytes = fourBit ? (value + 1u) / 2 : value;
            // All index bytes must be present before any is read, but the padding byte may be
            // missing.
            if (row >= height || value > width - x || bytes > reader.Remaining())
                return false;
            const uint8_t* literal = reader.Here();
            for (uint32_t i = 0; i < value; ++i)
                put(fourBit ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F) : literal[i]);
            // Five 4-bit indices take 3 bytes and one of padding, so 4 are skipped. If the data
            // ends right after the indices, only those 3 are.
            reader.Skip(bytes + bytes % 2 <= reader.Remaining() ? bytes + bytes % 2 : bytes);
        }
    }
    // Files that stop without the end code keep what they drew.
    return true;
}

void Put16(std::vector<uint8_t>& ioFile, uint32_t iValue)
{
    // Low byte first, as BMP stores its numbers; bits above the lower 16 are dropped.
    ioFile.push_back(uint8_t(iValue));
    ioFile.push_back(uint8_t(iValue >> 8));
}

void Put32(std::vector<uint8_t>& ioFile, uint32_t iValue)
{
    Put16(ioFile, iValue & 0xFFFF);
    Put16(ioFile, iValue >> 16);
}
} // namespace

bool CBmpCodec::Recognise(const uint8_t* iData, size_t iSize) const
{
    // The length test comes first, so the two signature bytes can be read from any input.
    return iSize >= 2 && iData[0] == 'B' && iData[1] == 'M';
}

bool CBmpCodec::ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const
{
    // Only the headers are checked, so a file with cut-off pixel rows still reports its size
    // although Decode refuses it.
    CHeader header;
    if (!ReadHeader(iData, iSize, header))
        return false;
    oWidth = int32_t(header.width);
    oHeight = int32_t(header.height);
    return true;
}

std::unique_ptr<CBitmap> CBmpCodec::Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const
{
    CHeader header;
    if (!ReadHeader(iData, iSize, header))
        return nullptr;
    // Run-length codes can leave any area untouched, so only plain pixels are measured against the file.
    const bool runLength = header.compression == RunLength8 || header.compression == RunLength4;
    // Measured before the bitmap is created, so a short file that declares a huge plain picture is
    // refused without allocating for it.
    if (!runLength && !HoldsAllRows(header, iSize))
        return nullptr;
    std::unique_ptr<CBitmap> bitmap = CreateBitmap(header.width, header.height, iMaxSide);
    if (!bitmap)
        return nullptr;
    // A broken run-length picture is dropped whole, including the rows already drawn.
    if (runLength)
        return DecodeRunLength(header, iData, iSize, *bitmap) ? std::move(bitmap) : nullptr;
    DecodePlain(header, iData, *bitmap);
    return bitmap;
}

bool CBmpCodec::ReadDibInfo(const uint8_t* iData, size_t iSize, CDibInfo& oInfo)
{
    CHeader header;
    // The info header starts at byte 0 here, and a data offset of 0 tells ReadInfo that the pixels
    // follow the palette.
    if (!ReadInfo(iData, iSize, 0, 0, header))
        return false;
    oInfo.width = header.width;
    oInfo.height = header.height;
    oInfo.topDown = header.topDown;
    oInfo.bitCount = header.bitCount;
    // Counted from the start of iData. Together with stride and height it lets a caller find where
    // the pixel rows end.
    oInfo.pixelOffset = header.dataOffset;
    oInfo.stride = size_t(RowStride(header.width, header.bitCount));
    return true;
}

std::unique_ptr<CBitmap> CBmpCodec::DecodeDib(const uint8_t* iData, size_t iSize, uint32_t iRows,
                                              int32_t iMaxSide)
{
    CHeader header;
    // Run-length codes say nothing about where the picture's own rows end.
    if (!ReadInfo(iData, iSize, 0, 0, header) || header.compression == RunLength8 ||
        header.compression == RunLength4 || iRows == 0 || iRows > header.height)
        return nullptr;
    // The caller's row count replaces the declared height, so the first iRows stored rows form the
    // picture. With 64 rows declared and 32 asked for, stored row 0 of a bottom-up DIB lands on
    // output row 31. This must come before HoldsAllRows, which then demands only those rows.
    header.height = iRows;
    if (!HoldsAllRows(header, iSize))
        return nullptr;
    std::unique_ptr<CBitmap> bitmap = CreateBitmap(header.width, header.height, iMaxSide);
    if (bitmap)
        DecodePlain(header, iData, *bitmap);
    return bitmap;
}

bool CBmpCodec::Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const
{
    const uint64_t dataSize = uint64_t(iBitmap.GetDataSize());
    // The file's total size is a 32-bit field, so pixels and the 54 header bytes together must fit
    // in it. On refusal oFile is left untouched.
    if (iBitmap.IsEmpty() || dataSize > UINT32_MAX - kFileHeaderSize - kInfoHeaderSize)
        return false;
    const uint32_t dataOffset = uint32_t(kFileHeaderSize + kInfoHeaderSize);
    oFile.clear();
    oFile.reserve(dataOffset + dataSize);
    oFile.push_back('B');
    oFile.push_back('M');
    Put32(oFile, uint32_t(dataOffset + dataSize));
    Put32(oFile, 0);
    Put32(oFile, dataOffset);
    Put32(oFile, kInfoHeaderSize);
    Put32(oFile, uint32_t(iBitmap.GetWidth()));
    // A positive height declares bottom-up rows and must match the row loop below, or the picture
    // would read back upside down.
    Put32(oFile, uint32_t(iBitmap.GetHeight()));
    Put16(oFile, 1);
    Put16(oFile, 32);
    // Plain pixels, the image size, 72 dots per inch both ways, no palette.
    for (uint32_t value : {uint32_t(Plain), uint32_t(dataSize), 2835u, 2835u, 0u, 0u})
        Put32(oFile, value);
    // Bottom-up, as every reader expects; 32-bit rows need no padding.
    for (int32_t y = iBitmap.GetHeight() - 1; y >= 0; --y)
    {
        // CBitmap pixels already have the blue, green, red, alpha order of a plain 32-bit BMP, so
        // rows are appended unchanged.
        const uint8_t* row = iBitmap.GetPixel(0, y);
        oFile.insert(oFile.end(), row, row + size_t(iBitmap.GetWidth()) * 4);
    }
    return true;
}

} // namespace Engine
