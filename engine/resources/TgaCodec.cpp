/*
 * Decodes TGA data in two stages and writes bitmaps back out. ReadLayout checks the header, loads
 * any colour map and notes where the pixels begin; DecodePixels then walks the pixels from there,
 * with ToColor making the colours and CPixelPlacer choosing the positions. CLayout carries the
 * result of the first stage to the second. Recognise stops at the header, whereas ReadSize and
 * Decode also need the identification and colour map to be complete.
 */
#include "resources/TgaCodec.h"

#include <cstring>

#include "resources/Bitmap.h"
#include "resources/ByteReader.h"

namespace Engine
{

namespace
{
constexpr size_t kHeaderSize = 18;
constexpr char kFooterSignature[] = "TRUEVISION-XFILE.";

enum ImageType : uint8_t
{
    ColorMapped = 1,
    TrueColor = 2,
    Grey = 3,
    RunLengthColorMapped = 9,
    RunLengthTrueColor = 10,
    RunLengthGrey = 11
};

struct CHeader
{
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t pixelBits = 0;
    uint8_t descriptor = 0;
};

bool ParseHeader(const uint8_t* iData, size_t iSize, CHeader& oHeader)
{
    CByteReader reader(iData, iSize);
    // Both origin fields are read into the same variable just to move past them; the picture's
    // placement is ignored.
    uint16_t origin = 0;
    return reader.ReadU8(oHeader.idLength) && reader.ReadU8(oHeader.colorMapType) &&
           reader.ReadU8(oHeader.imageType) && reader.ReadU16(oHeader.mapFirst) &&
           reader.ReadU16(oHeader.mapLength) && reader.ReadU8(oHeader.mapEntryBits) &&
           reader.ReadU16(origin) && reader.ReadU16(origin) && reader.ReadU16(oHeader.width) &&
           reader.ReadU16(oHeader.height) && reader.ReadU8(oHeader.pixelBits) &&
           reader.ReadU8(oHeader.descriptor);
}

bool IsColorMapped(const CHeader& iHeader)
{
    return iHeader.imageType == ColorMapped || iHeader.imageType == RunLengthColorMapped;
}

// The comparison is enough only for types IsPlausible accepted: 1 to 3 are plain, 9 to 11
// run-length.
bool IsRunLength(const CHeader& iHeader)
{
    return iHeader.imageType >= RunLengthColorMapped;
}

bool IsColorBits(uint8_t iBits)
{
    return iBits == 15 || iBits == 16 || iBits == 24 || iBits == 32;
}

// A header that describes a picture this reader can decode; the only way to tell the format apart.
bool IsPlausible(const CHeader& iHeader)
{
    if (iHeader.colorMapType > 1 || iHeader.width == 0 || iHeader.height == 0)
        return false;
    // A true-colour file may carry a map too. Its entry size must still be valid, because
    // ReadLayout needs it to step over the map.
    if (iHeader.colorMapType == 1 && (iHeader.mapLength == 0 || !IsColorBits(iHeader.mapEntryBits)))
        return false;
    switch (iHeader.imageType)
    {
    case ColorMapped:
    case RunLengthColorMapped:
        return iHeader.colorMapType == 1 && iHeader.pixelBits == 8;
    case TrueColor:
    case RunLengthTrueColor:
        return IsColorBits(iHeader.pixelBits);
    case Grey:
    case RunLengthGrey:
        return iHeader.pixelBits == 8;
    default:
        return false;
    }
}

// 5 bits per channel, stretched over 0..255; the spare top bit is not alpha for most writers.
uint32_t From555(uint32_t iValue)
{
    // Shifts bind tighter than the mask, and the scaling is done before the channel moves into
    // place. 0x7C00 has red 31, so 31 * 255 / 31 = 255 and the result is 0xFFFF0000; a channel of
    // 16 becomes 131.
    return 0xFF000000u | (iValue >> 10 & 31) * 255 / 31 << 16 | (iValue >> 5 & 31) * 255 / 31 << 8 |
           (iValue & 31) * 255 / 31;
}

// Stored bytes run blue, green, red, alpha, and the result has alpha in the top byte. The caller
// must have iBits / 8 bytes available, rounded up; depths without an alpha channel come out
// opaque.
uint32_t ReadColor(const uint8_t* iBytes, uint8_t iBits)
{
    switch (iBits)
    {
    case 15:
    case 16:
        return From555(uint32_t(iBytes[0] | iBytes[1] << 8));
    case 24:
        return 0xFF000000u | uint32_t(iBytes[2]) << 16 | uint32_t(iBytes[1]) << 8 | iBytes[0];
    default:
        return uint32_t(iBytes[3]) << 24 | uint32_t(iBytes[2]) << 16 | uint32_t(iBytes[1]) << 8 | iBytes[0];
    }
}

// Places pixels in the order the file stores them, whichever corner it starts from.
class CPixelPlacer
{
public:
    CPixelPlacer(CBitmap& iBitmap, uint8_t iDescriptor)
        : mBitmap(iBitmap), mRightToLeft(iDescriptor & 0x10), mTopDown(iDescriptor & 0x20)
    {
    }
    // Put must not be called once this is true, since the row would then lie outside the bitmap.
    bool IsFull() const { return mRow == mBitmap.GetHeight(); }
    void Put(uint32_t iColor)
    {
        int32_t x = mRightToLeft ? mBitmap.GetWidth() - 1 - mColumn : mColumn;
        // Rows count in file order and are flipped here unless the file is top-down. With
        // descriptor 0 and a 4 x 2 picture, the first pixel lands at (0, 1) and the fifth at (0,
        // 0).
        int32_t y = mTopDown ? mRow : mBitmap.GetHeight() - 1 - mRow;
        mBitmap.SetColor(x, y, iColor);
        if (++mColumn == mBitmap.GetWidth())
        {
            mColumn = 0;
            ++mRow;
        }
    }

private:
    CBitmap& mBitmap;
    bool mRightToLeft;
    bool mTopDown;
    int32_t mColumn = 0;
    int32_t mRow = 0;
};

// Header checked for plausibility, identification skipped, colour map read: the reader stands on the
// pixels. Every byte count is checked against the file.
struct CLayout
{
    CHeader header;
    // With 256 entries, an index of one byte can't reach past the end.
    uint32_t map[256] = {};
    size_t pixelBytes = 0;
    size_t pixelOffset = 0;
};

// Fills oLayout step by step, so its contents count only when this returns true.
bool ReadLayout(const uint8_t* iData, size_t iSize, CLayout& oLayout)
{
    CHeader& header = oLayout.header;
    if (!ParseHeader(iData, iSize, header) || !IsPlausible(header))
        return false;
    CByteReader reader(iData, iSize);
    if (!reader.SeekTo(kHeaderSize) || !reader.Skip(header.idLength))
        return false;
    if (header.colorMapType == 1)
    {
        // Rounded up to whole bytes: 15 bits take 2 bytes, 24 bits take 3.
        const size_t entryBytes = (header.mapEntryBits + 7) / 8;
        const size_t mapBytes = size_t(header.mapLength) * entryBytes;
        if (mapBytes > reader.Remaining())
            return false;
        if (IsColorMapped(header))
        {
            // Indices outside the stored entries show opaque black.
            for (uint32_t& entry : oLayout.map)
                entry = 0xFF000000u;
            // Entries that would land past index 255 are dropped. With mapFirst 250 and mapLength
            // 10, the first six fill 250 to 255 and the other four are ignored.
            for (uint32_t i = 0; i < header.mapLength && header.mapFirst + i < 256; ++i)
                oLayout.map[header.mapFirst + i] =
                    ReadColor(reader.Here() + i * entryBytes, header.mapEntryBits);
        }
        // Skips the full stored map, including entries not kept and maps a true-colour picture
        // doesn't use, so that the position recorded below is that of the pixels.
        reader.Skip(mapBytes);
    }
    // At least 1, because IsPlausible demands 8 bits or more; MaxPixelsFromInput divides by it.
    oLayout.pixelBytes = (header.pixelBits + 7) / 8;
    oLayout.pixelOffset = reader.GetPosition();
    return true;
}

uint32_t ToColor(const CLayout& iLayout, const uint8_t* iBytes)
{
    if (IsColorMapped(iLayout.header))
        return iLayout.map[iBytes[0]];
    // Eight bits without a colour map is grey: multiplying by 0x010101 copies the value into all
    // three channels, so 0x80 gives 0xFF808080.
    if (iLayout.header.pixelBits == 8)
        return 0xFF000000u | uint32_t(iBytes[0]) * 0x010101u;
    return ReadColor(iBytes, iLayout.header.pixelBits);
}

// The most pixels the bytes after the header can describe.
uint64_t MaxPixelsFromInput(const CLayout& iLayout, size_t iSize)
{
    // Ten bytes left at 4 bytes a pixel allow 10 / 4 = 2 plain pixels, or (10 / 5 + 1) * 128 = 384
    // run-length ones. The added 1 keeps the bound from falling short when the division leaves a
    // remainder.
    uint64_t remaining = iSize - iLayout.pixelOffset;
    // A run-length packet of one count byte and one pixel repeats it at most 128 times.
    return IsRunLength(iLayout.header) ? (remaining / (1 + iLayout.pixelBytes) + 1) * 128
                                       : remaining / iLayout.pixelBytes;
}

bool DecodePixels(const CLayout& iLayout, const uint8_t* iData, size_t iSize, CBitmap& oBitmap)
{
    CByteReader reader(iData, iSize);
    reader.SeekTo(iLayout.pixelOffset);
    CPixelPlacer placer(oBitmap, iLayout.header.descriptor);
    const size_t pixelBytes = iLayout.pixelBytes;
    if (!IsRunLength(iLayout.header))
    {
        // There is no length check in this loop. It relies on the bitmap having no more pixels
        // than MaxPixelsFromInput counted for the file, which is the bound Decode passes to
        // CreateBitmap.
        for (; !placer.IsFull(); reader.Skip(pixelBytes))
            placer.Put(ToColor(iLayout, reader.Here()));
        return true;
    }
    // Packets may run on from one row into the next.
    const uint64_t pixels = uint64_t(oBitmap.GetWidth()) * uint64_t(oBitmap.GetHeight());
    uint64_t placed = 0;
    uint8_t packet = 0;
    while (placed < pixels)
    {
        if (!reader.ReadU8(packet))
            return false;
        // The low seven bits hold the count less one and the top bit marks a repeat: 0x83 is one
        // stored pixel shown four times, 0x03 is four stored pixels.
        uint32_t count = (packet & 0x7F) + 1u;
        // A packet reaching past the last pixel fails the whole decode; without this, Put would
        // run beyond the bottom row.
        if (count > pixels - placed)
            return false;
        const bool repeated = packet & 0x80;
        const size_t bytes = repeated ? pixelBytes : pixelBytes * count;
        // Checked for the whole packet at once, so the loop below can read without further tests.
        if (bytes > reader.Remaining())
            return false;
        for (uint32_t i = 0; i < count; ++i)
            placer.Put(ToColor(iLayout, reader.Here() + (repeated ? 0 : i * pixelBytes)));
        reader.Skip(bytes);
        placed += count;
    }
    return true;
}

void Put16(std::vector<uint8_t>& ioFile, uint32_t iValue)
{
    ioFile.push_back(uint8_t(iValue));
    ioFile.push_back(uint8_t(iValue >> 8));
}
} // namespace

bool CTgaCodec::Recognise(const uint8_t* iData, size_t iSize) const
{
    CHeader header;
    return ParseHeader(iData, iSize, header) && IsPlausible(header);
}

bool CTgaCodec::ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const
{
    CLayout layout;
    if (!ReadLayout(iData, iSize, layout))
        return false;
    oWidth = layout.header.width;
    oHeight = layout.header.height;
    return true;
}

std::unique_ptr<CBitmap> CTgaCodec::Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const
{
    CLayout layout;
    if (!ReadLayout(iData, iSize, layout))
        return nullptr;
    std::unique_ptr<CBitmap> bitmap =
        CreateBitmap(layout.header.width, layout.header.height, iMaxSide, MaxPixelsFromInput(layout, iSize));
    // If the pixels break off midway the partly filled bitmap is discarded, so callers get a full
    // picture or null.
    if (!bitmap || !DecodePixels(layout, iData, iSize, *bitmap))
        return nullptr;
    return bitmap;
}

bool CTgaCodec::Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const
{
    // The format stores sides in 16 bits.
    if (iBitmap.IsEmpty() || iBitmap.GetWidth() > 0xFFFF || iBitmap.GetHeight() > 0xFFFF)
        return false;
    oFile.clear();
    // The extra 26 bytes are the footer: 8 zero bytes and the 18-byte signature.
    oFile.reserve(kHeaderSize + iBitmap.GetDataSize() + 26);
    // Image type 2 with no identification and no colour map; the five zeros after the type are the
    // unused map fields.
    oFile.insert(oFile.end(), {0, 0, TrueColor, 0, 0, 0, 0, 0});
    Put16(oFile, 0);
    Put16(oFile, 0);
    Put16(oFile, uint32_t(iBitmap.GetWidth()));
    Put16(oFile, uint32_t(iBitmap.GetHeight()));
    // 32 bits a pixel, 8 of them alpha, rows bottom-up.
    oFile.push_back(32);
    // Bits 0x10 and 0x20 are clear, which CPixelPlacer reads as left to right and bottom-up. That
    // has to agree with the row loop below.
    oFile.push_back(8);
    for (int32_t y = iBitmap.GetHeight() - 1; y >= 0; --y)
    {
        // Rows are copied unconverted, so the bitmap must keep four bytes a pixel in the order
        // ReadColor expects: blue, green, red, alpha.
        const uint8_t* row = iBitmap.GetPixel(0, y);
        oFile.insert(oFile.end(), row, row + size_t(iBitmap.GetWidth()) * 4);
    }
    // No extension or developer area; the footer marks the file as the newer revision of the format.
    oFile.insert(oFile.end(), 8, 0);
    // sizeof counts the terminating zero, which belongs to the signature.
    oFile.insert(oFile.end(), kFooterSignature, kFooterSignature + sizeof(kFooterSignature));
    return true;
}

} // namespace Engine
