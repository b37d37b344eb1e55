// Every layout of the four accepted picture types decodes to its known pixels (JPEG within a small
// tolerance); damaged files, lying headers and other types give nothing, without a large allocation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include "PictureFixtures.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

// A width of 7 leaves the last byte of a 1-, 2- or 4-bit row partly used and makes 24-bit BMP rows
// need padding (21 bytes to 24). The sides differ, so swapping them is noticed.
constexpr int kWidth = 7;
constexpr int kHeight = 5;

// Samples that cover the whole range of iBits and differ between neighbours and channels.
uint16_t Sample(int iX, int iY, int iChannel, int iBits)
{
    // The steps are odd numbers, so neighbours differ even after reduction to few bits. At 4 bits,
    // a step right adds 15, a step down 9 and the next channel 3, all modulo 16.
    uint32_t value = uint32_t(iX * 7919 + iY * 104729 + iChannel * 3571 + iX * iY * 613);
    return uint16_t(iBits == 16 ? value & 0xFFFF : value % (1u << iBits));
}

// Builds the plan from which both the file and its expected pixels are made. Samples run row by
// row from the top, with the channels of a pixel next to each other.
CPngPlan PngPicture(int iColorType, int iBits, bool iInterlaced = false)
{
    CPngPlan plan;
    // Interlaced pictures large enough for every pass to hold pixels.
    plan.width = iInterlaced ? 13 : kWidth;
    plan.height = iInterlaced ? 11 : kHeight;
    plan.colorType = iColorType;
    plan.bitDepth = iBits;
    plan.interlaced = iInterlaced;
    const int channels = PngChannels(iColorType);
    // Palettes shorter than the index range allows, so that indices use the whole entry list.
    const int entries = iColorType == 3 ? std::min(1 << iBits, 2 + 3 * iBits) : 0;
    // Depths 1, 2, 4 and 8 give 2, 4, 14 and 26 entries of three bytes. Other colour types have 0
    // entries, so their palette stays empty.
    for (int e = 0; e < entries; ++e)
        for (int c = 0; c < 3; ++c)
            plan.palette += char((e * 97 + c * 61 + 13) & 0xFF);
    // Palette pictures have one channel, the index, which is kept below the number of entries. The
    // remainder is taken only for them, so the 0 entries of the other types never divide.
    for (int y = 0; y < plan.height; ++y)
        for (int x = 0; x < plan.width; ++x)
            for (int c = 0; c < channels; ++c)
                plan.samples.push_back(iColorType == 3 ? uint16_t((x + 2 * y) % entries)
                                                       : Sample(x, y, c, iBits));
    return plan;
}

// tRNS naming the sample (or colour) of pixel (1, 1), or alphas for all but the last palette entry.
CPngPlan WithTransparency(CPngPlan iPlan)
{
    const int channels = PngChannels(iPlan.colorType);
    // Pixel (1, 1) is number width + 1 in row order, and each pixel takes as many samples as it
    // has channels.
    const size_t pixel = size_t(iPlan.width + 1) * channels;
    // Alphas rise by 40 and wrap after 240: the entry with index 7 gets 24. PNG treats entries
    // beyond the end of tRNS as opaque, which the last one checks. Comparing e + 1 avoids
    // subtracting from an unsigned size, which would wrap for an empty palette.
    if (iPlan.colorType == 3)
        for (size_t e = 0; e + 1 < iPlan.palette.size() / 3; ++e)
            iPlan.transparency += char(e * 40 & 0xFF);
    else
        for (int c = 0; c < channels; ++c)
        {
            // tRNS stores a sample as two bytes, high byte first, whatever the bit depth: a 2-bit
            // sample of 3 becomes 00 03.
            iPlan.transparency += char(iPlan.samples[pixel + c] >> 8);
            iPlan.transparency += char(iPlan.samples[pixel + c] & 0xFF);
        }
    return iPlan;
}

// Holds one loader for a whole test, so cases that follow each other in a loop also show that a
// decode leaves nothing behind that disturbs the next.
class PictureCodec : public ::testing::Test
{
protected:
    std::unique_ptr<CBitmap> Load(const std::string& iBytes, int32_t iMaxSide = 0)
    {
        // Each call reads through a stream of its own, so decoding and ReadSize both start at the
        // first byte.
        CMemoryStream stream(1024, iBytes.data(), uint32_t(iBytes.size()));
        // 0 selects the overload without a side limit, so the loader's own limits are what such a
        // call meets.
        return iMaxSide > 0 ? mLoader.LoadPicture(stream, iMaxSide) : mLoader.LoadPicture(stream);
    }
    bool ReadSize(const std::string& iBytes, int32_t& oWidth, int32_t& oHeight)
    {
        CMemoryStream stream(1024, iBytes.data(), uint32_t(iBytes.size()));
        return mLoader.ReadPictureSize(stream, oWidth, oHeight);
    }
    // Decodes iFile and compares every channel of every pixel with iExpected.
    void ExpectPixels(const std::string& iFile, int iWidth, int iHeight, const CPixels& iExpected,
                      int iTolerance = 0)
    {
        auto bitmap = Load(iFile);
        // A failed ASSERT leaves only this helper, so the remaining cases of the calling loop
        // still run, and a null bitmap is not used below.
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->GetWidth(), iWidth);
        ASSERT_EQ(bitmap->GetHeight(), iHeight);
        // Reading the size alone must agree with the full decode, so each decoding case checks
        // both ways into the loader.
        int32_t width = 0, height = 0;
        EXPECT_TRUE(ReadSize(iFile, width, height));
        EXPECT_EQ(width, iWidth);
        EXPECT_EQ(height, iHeight);
        // Counts differing channels, not pixels. The first five are printed and the total is
        // checked at the end, so a badly decoded picture does not flood the output.
        int mismatches = 0;
        for (int y = 0; y < iHeight; ++y)
            for (int x = 0; x < iWidth; ++x)
            {
                uint32_t actual = bitmap->GetColor(x, y), expected = iExpected[size_t(y) * iWidth + x];
                for (int shift = 0; shift < 32; shift += 8)
                {
                    // The channels become int before the subtraction; as unsigned values, a darker
                    // result would wrap to a huge difference.
                    int difference = std::abs(int(actual >> shift & 0xFF) - int(expected >> shift & 0xFF));
                    // The counter moves only when the tolerance is exceeded, because && skips its
                    // right side otherwise. Swapping the two conditions would count every channel.
                    if (difference > iTolerance && ++mismatches <= 5)
                        ADD_FAILURE() << std::hex << "pixel " << std::dec << x << ", " << y << ": "
                                      << std::hex << actual << " instead of " << expected;
                }
            }
        EXPECT_EQ(mismatches, 0);
    }

    CPictureLoader mLoader;
};

TEST_F(PictureCodec, PngColourTypesDepthsTransparencyAndInterlacing)
{
    struct CCase
    {
        const char* name;
        CPngPlan plan;
    };
    // Depths below 8 pack several samples into a byte, and 16-bit samples must be reduced to 8.
    // The tRNS cases compare against a named sample or colour, or give palette entries alphas, and
    // the interlaced ones repeat the packed and the wide layouts in passes.
    const CCase cases[] = {
        {"grey 1", PngPicture(0, 1)},
        {"grey 2", PngPicture(0, 2)},
        {"grey 4", PngPicture(0, 4)},
        {"grey 8", PngPicture(0, 8)},
        {"grey 16", PngPicture(0, 16)},
        {"grey 2 with tRNS", WithTransparency(PngPicture(0, 2))},
        {"grey 8 with tRNS", WithTransparency(PngPicture(0, 8))},
        {"grey 16 with tRNS", WithTransparency(PngPicture(0, 16))},
        {"grey + alpha 8", PngPicture(4, 8)},
        {"grey + alpha 16", PngPicture(4, 16)},
        {"RGB 8", PngPicture(2, 8)},
        {"RGB 16", PngPicture(2, 16)},
        {"RGB 8 with tRNS", WithTransparency(PngPicture(2, 8))},
        {"RGB 16 with tRNS", WithTransparency(PngPicture(2, 16))},
        {"RGBA 8", PngPicture(6, 8)},
        {"RGBA 16", PngPicture(6, 16)},
        {"palette 1", PngPicture(3, 1)},
        {"palette 2", PngPicture(3, 2)},
        {"palette 4", PngPicture(3, 4)},
        {"palette 8", PngPicture(3, 8)},
        {"palette 2 with tRNS", WithTransparency(PngPicture(3, 2))},
        {"palette 8 with tRNS", WithTransparency(PngPicture(3, 8))},
        {"interlaced grey 1", PngPicture(0, 1, true)},
        {"interlaced palette 4 with tRNS", WithTransparency(PngPicture(3, 4, true))},
        {"interlaced RGB 16", PngPicture(2, 16, true)},
        {"interlaced RGBA 8", PngPicture(6, 8, true)},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // ExpectedPng works from the same plan as the file, so a new case needs no pixel list of
        // its own.
        ExpectPixels(WritePng(c.plan), c.plan.width, c.plan.height, ExpectedPng(c.plan));
    }
}

// The known picture of the BMP and TGA cases, as 0xAARRGGBB.
uint32_t KnownColor(int iX, int iY)
{
    // The channels follow different rules, so swapped channels or rows show. Only blue can pass
    // 255 and needs the mask: pixel (6, 4) has alpha 178, red 221, green 247 and blue 24 × 29 =
    // 696, cut to 184.
    return Argb(uint32_t(40 * iY + 3 * iX), uint32_t(iX * 36 + 5), uint32_t(iY * 60 + 7),
                uint32_t((iX * iY * 29) & 0xFF));
}

// Colours are 0xRRGGBB, and the opaque alpha is added where pixels are expected. There are 18
// entries, more than the 16 a 4-bit index can reach, so 8-bit cases use indices that 4-bit ones
// cannot.
const std::vector<uint32_t> kPalette = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x808080,
                                        0x123456, 0xABCDEF, 0x00FFFF, 0xFF00FF, 0x7F7F00, 0x010203,
                                        0xFEDCBA, 0x314159, 0x271828, 0x161803, 0x999999, 0x404040};

struct CBmpCase
{
    const char* name;
    CBmpPlan plan;
    CPixels expected;
};

// A palette picture with iEntries colours, its indices running across the whole list.
CBmpCase BmpPalette(const char* iName, uint16_t iBits, size_t iEntries, bool iTopDown = false,
                    uint32_t iHeader = 40)
{
    CBmpCase c{iName, {}, {}};
    c.plan.width = kWidth;
    c.plan.height = kHeight;
    c.plan.topDown = iTopDown;
    c.plan.bitCount = iBits;
    c.plan.headerSize = iHeader;
    // Copies the front of kPalette without a check, so iEntries must not exceed its 18 colours.
    c.plan.palette.assign(kPalette.begin(), kPalette.begin() + iEntries);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // x * 3 + y takes every value from 0 to 22, so each entry is used for any palette of
            // up to 18 colours. With 11 entries, 22 wraps to 0.
            uint32_t index = uint32_t(x * 3 + y) % iEntries;
            c.plan.values.push_back(index);
            c.expected.push_back(0xFF000000u | kPalette[index]);
        }
    return c;
}

// A picture of packed pixels: each stored value from the known colour through iPack, decoded by iUnpack.
CBmpCase BmpPacked(const char* iName, uint16_t iBits, uint32_t iCompression, std::vector<uint32_t> iMasks,
                   std::function<uint32_t(uint32_t)> iPack, std::function<uint32_t(uint32_t)> iUnpack,
                   bool iTopDown = false, uint32_t iHeader = 40)
{
    // The values and the expected pixels are listed from the top row down for both row orders;
    // only the plan's topDown flag says how the file stores them.
    CBmpCase c{iName, {}, {}};
    c.plan.width = kWidth;
    c.plan.height = kHeight;
    c.plan.topDown = iTopDown;
    c.plan.bitCount = iBits;
    c.plan.compression = iCompression;
    c.plan.masks = std::move(iMasks);
    c.plan.headerSize = iHeader;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // The expected pixel comes from the stored value, not from the known colour, because
            // packing may lose bits: a red of 221 keeps only 27 in five bits.
            uint32_t stored = iPack(KnownColor(x, y));
            c.plan.values.push_back(stored);
            c.expected.push_back(iUnpack(stored));
        }
    return c;
}

uint32_t Channel(uint32_t iColor, int iShift)
{
    return iColor >> iShift & 0xFF;
}

TEST_F(PictureCodec, BmpDepthsMasksAndRowOrders)
{
    // Keeps the top five bits of each channel and leaves bit 15 clear: white becomes 0x7FFF.
    auto pack555 = [](uint32_t iColor)
    { return (Channel(iColor, 16) >> 3) << 10 | (Channel(iColor, 8) >> 3) << 5 | Channel(iColor, 0) >> 3; };
    auto unpack555 = [](uint32_t iValue)
    { return Argb(255, Widen(iValue >> 10 & 31, 5), Widen(iValue >> 5 & 31, 5), Widen(iValue & 31, 5)); };
    // Green has six bits here, so red starts at bit 11; this must match the masks 0xF800, 0x07E0
    // and 0x001F given in the case.
    auto pack565 = [](uint32_t iColor)
    { return (Channel(iColor, 16) >> 3) << 11 | (Channel(iColor, 8) >> 2) << 5 | Channel(iColor, 0) >> 3; };
    auto unpack565 = [](uint32_t iValue)
    { return Argb(255, Widen(iValue >> 11 & 31, 5), Widen(iValue >> 5 & 63, 6), Widen(iValue & 31, 5)); };
    // Used both ways for 32-bit files whose alpha must survive, and as the packer where stored
    // alpha bits must be ignored.
    auto same = [](uint32_t iColor) { return iColor; };
    // Decodes files that carry no alpha: the colour stays and the pixel becomes opaque.
    auto opaque = [](uint32_t iColor) { return iColor | 0xFF000000u; };
    auto rgb = [](uint32_t iColor) { return iColor & 0xFFFFFF; };
    // Red in the low byte, alpha in the high one.
    auto packRgba = [](uint32_t iColor)
    {
        // 0x11223344 is stored as 0x11443322: red and blue change places, so a decoder that
        // ignores the masks gives visibly wrong colours.
        return Channel(iColor, 16) | Channel(iColor, 8) << 8 | Channel(iColor, 0) << 16 |
               Channel(iColor, 24) << 24;
    };
    // Besides the depths, the cases vary the header size (12, 40, 56, 108 and 124 bytes) and the
    // row order. In the last one the fourth mask is 0 while the stored values still have bits set
    // in their high byte, and the result must be opaque all the same.
    const CBmpCase cases[] = {
        BmpPalette("1-bit", 1, 2),
        BmpPalette("4-bit, short palette", 4, 11),
        BmpPalette("8-bit", 8, 18),
        BmpPalette("8-bit top-down", 8, 18, true),
        BmpPalette("8-bit, small header", 8, 18, false, 12),
        BmpPacked("16-bit 555", 16, 0, {}, pack555, unpack555),
        BmpPacked("16-bit 565 masks", 16, 3, {0xF800, 0x07E0, 0x001F}, pack565, unpack565, true),
        BmpPacked("24-bit", 24, 0, {}, rgb, opaque),
        BmpPacked("24-bit top-down", 24, 0, {}, rgb, opaque, true),
        BmpPacked("24-bit, small header", 24, 0, {}, rgb, opaque, false, 12),
        BmpPacked("32-bit keeps its alpha", 32, 0, {}, same, same),
        BmpPacked("32-bit top-down", 32, 0, {}, same, same, true, 108),
        BmpPacked(
            "32-bit RGBA masks", 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, packRgba,
            [](uint32_t iValue)
            { return Argb(iValue >> 24, iValue & 0xFF, iValue >> 8 & 0xFF, iValue >> 16 & 0xFF); },
            false, 124),
        BmpPacked("32-bit masks without alpha", 32, 3, {0x00FF0000, 0x0000FF00, 0x000000FF, 0}, same, opaque,
                  true, 56),
    };
    for (const CBmpCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectPixels(WriteBmp(c.plan), kWidth, kHeight, c.expected);
    }
}

TEST_F(PictureCodec, BmpRunLengthCodes)
{
    // Rows bottom-up. Pixels no code reaches keep palette entry 0.
    auto expected = [](std::vector<std::vector<uint32_t>> iRowsBottomUp)
    {
        // Starts with palette entry 0 everywhere, so only what the codes write has to be listed;
        // the fifth row in both cases is left out altogether or partly for that reason.
        CPixels pixels(size_t(kWidth) * kHeight, 0xFF000000u | kPalette[0]);
        // Row 0 of the list is the bottom of the picture and lands at index 28, the start of the
        // last row. A 99 marks a pixel that no code reaches; it cannot be mistaken for an index,
        // as the palette has 18 entries.
        for (size_t row = 0; row < iRowsBottomUp.size(); ++row)
            for (size_t x = 0; x < iRowsBottomUp[row].size(); ++x)
                if (iRowsBottomUp[row][x] != 99)
                    pixels[(kHeight - 1 - row) * kWidth + x] = 0xFF000000u | kPalette[iRowsBottomUp[row][x]];
        return pixels;
    };
    struct CCase
    {
        const char* name;
        uint16_t bits;
        std::string codes;
        CPixels expected;
    };
    // The codes contain zero bytes, so each string is built with its length; without it the text
    // would end at the first zero. In the 8-bit case the move starts at column 0 of the third row
    // and leads to column 2 of the fourth, where the two 6s stand.
    const CCase cases[] = {
        // A run of 3 × 5, a literal 1 2 3 (padded), end of row; a run of 7 × 4, end of row; a move by
        // (2, 1), a run of 2 × 6, end of picture.
        {"8-bit", 8,
         std::string(
             "\x03\x05\x00\x03\x01\x02\x03\x00\x00\x00\x07\x04\x00\x00\x00\x02\x02\x01\x02\x06\x00\x01", 22),
         expected({{5, 5, 5, 1, 2, 3, 0},
                   {4, 4, 4, 4, 4, 4, 4},
                   {99, 99, 99, 99, 99, 99, 99},
                   {0, 0, 6, 6, 0, 0, 0}})},
        // Runs alternate their two nibbles; literals hold two indices a byte.
        {"4-bit", 4, std::string("\x05\x12\x00\x00\x00\x03\x34\x50\x00\x00\x07\x6B\x00\x01", 14),
         expected({{1, 2, 1, 2, 1, 0, 0}, {3, 4, 5, 0, 0, 0, 0}, {6, 11, 6, 11, 6, 11, 6}})},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBmpPlan plan;
        plan.width = kWidth;
        plan.height = kHeight;
        plan.bitCount = c.bits;
        // BMP numbers its run-length forms by depth: 1 goes with 8-bit indices and 2 with 4-bit
        // ones.
        plan.compression = c.bits == 8 ? 1 : 2;
        plan.palette.assign(kPalette.begin(), kPalette.begin() + (c.bits == 8 ? 18 : 16));
        plan.runLength = c.codes;
        ExpectPixels(WriteBmp(plan), kWidth, kHeight, c.expected);
    }
}

TEST_F(PictureCodec, TgaTypesDepthsCornersAndRunLength)
{
    struct CCase
    {
        const char* name;
        int type, bits, descriptor;
        bool footer;
    };
    // In the descriptor, 0x20 means that rows start at the top and 0x10 that they run from the
    // right; the low four bits give the number of alpha bits. So 0x38 is a top right start with 8
    // alpha bits. Types 9 to 11 are the run-length forms of 1 to 3.
    const CCase cases[] = {
        {"24-bit bottom-up", 2, 24, 0, false},
        {"32-bit top-down", 2, 32, 0x28, true},
        {"32-bit right-to-left", 2, 32, 0x18, false},
        {"32-bit from the top right", 2, 32, 0x38, false},
        {"16-bit", 2, 16, 0, false},
        {"15-bit top-down", 2, 15, 0x20, false},
        {"grey", 3, 8, 0, false},
        {"colour-mapped", 1, 8, 0, true},
        {"run-length 24-bit", 10, 24, 0, false},
        {"run-length 32-bit top-down", 10, 32, 0x28, true},
        {"run-length 16-bit right-to-left", 10, 16, 0x10, false},
        {"run-length grey", 11, 8, 0x20, false},
        {"run-length colour-mapped", 9, 8, 0, false},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTgaPlan plan;
        plan.width = kWidth;
        plan.height = kHeight;
        plan.type = c.type;
        plan.pixelBits = c.bits;
        plan.descriptor = c.descriptor;
        plan.footer = c.footer;
        // True for type 1 and its run-length form 9; types 2, 3, 10 and 11 leave 2 or 3.
        const bool mapped = c.type % 8 == 1;
        if (mapped)
        {
            // Map entries are three bytes with blue first: 0x102030 is written as 30 20 10.
            plan.mapBits = 24;
            for (uint32_t color : kPalette)
                for (int shift = 0; shift < 24; shift += 8)
                    plan.map += char(color >> shift & 0xFF);
        }
        CPixels expected;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                // Neighbours repeat, so that run-length files hold runs as well as literal stretches.
                uint32_t color = KnownColor(x / 2 * 2, y);
                // 32-bit pixels match none of the branches below and keep these values, alpha
                // included.
                uint32_t stored = color, shown = color;
                if (mapped)
                {
                    // The index also changes only every second pixel: row 1 holds 3 3 4 4 5 5 6,
                    // which gives runs as well as a single value at the end.
                    stored = uint32_t(x / 2 + y * 3) % kPalette.size();
                    shown = 0xFF000000u | kPalette[stored];
                }
                else if (c.bits == 8)
                {
                    // A grey file stores one byte a pixel, taken here from green, and it must come
                    // back in all three colour channels.
                    stored = Channel(color, 8);
                    shown = Argb(255, stored, stored, stored);
                }
                else if (c.bits <= 16)
                {
                    // 15- and 16-bit pixels share one layout of five bits a channel. The top bit
                    // stays 0, yet the pixel is expected to be opaque.
                    stored = (Channel(color, 16) >> 3) << 10 | (Channel(color, 8) >> 3) << 5 |
                             Channel(color, 0) >> 3;
                    shown = Argb(255, Widen(stored >> 10 & 31, 5), Widen(stored >> 5 & 31, 5),
                                 Widen(stored & 31, 5));
                }
                else if (c.bits == 24)
                    shown = color | 0xFF000000u;
                plan.values.push_back(stored);
                expected.push_back(shown);
            }
        ExpectPixels(WriteTga(plan), kWidth, kHeight, expected);
    }
}

TEST_F(PictureCodec, JpegBaselineAndProgressive)
{
    struct CCase
    {
        const char* name;
        bool grey, progressive, subsampled;
        int tolerance;
    };
    // The tolerance follows what is lost. Grey has no colour conversion and gets 3, full colour
    // gets 6, and subsampled chroma, where neighbouring pixels share their colour, gets 14.
    const CCase cases[] = {
        {"baseline", false, false, false, 6},
        {"progressive", false, true, false, 6},
        {"baseline, subsampled chroma", false, false, true, 14},
        {"progressive, subsampled chroma", false, true, true, 14},
        {"grey baseline", true, false, false, 3},
        {"grey progressive", true, true, false, 3},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CJpegPlan plan;
        // 37 and 21 are not multiples of 8 or 16, so the blocks at the right and bottom edges are
        // only partly covered by the picture.
        plan.width = 37;
        plan.height = 21;
        plan.grey = c.grey;
        plan.progressive = c.progressive;
        plan.subsampled = c.subsampled;
        // Smooth gradients: what the format keeps faithfully at its highest quality.
        for (int y = 0; y < plan.height; ++y)
            for (int x = 0; x < plan.width; ++x)
            {
                // The factors keep the channels within a byte for this size: red ends at 236,
                // green at 215, and blue falls to 68. A larger picture would need smaller steps.
                uint32_t red = uint32_t(x * 6 + 20), green = uint32_t(y * 10 + 15),
                         blue = uint32_t(200 - x * 2 - y * 3);
                plan.pixels.push_back(c.grey ? Argb(255, red, red, red) : Argb(255, red, green, blue));
            }
        std::string file = WriteJpeg(plan);
        // An empty string means that the encoder failed; stopping here keeps that from looking
        // like a decoding error.
        ASSERT_FALSE(file.empty());
        ExpectPixels(file, plan.width, plan.height, plan.pixels, c.tolerance);
    }
}

TEST_F(PictureCodec, JpegCmykBecomesRgb)
{
    CJpegPlan plan;
    plan.width = 24;
    plan.height = 16;
    plan.cmyk = true;
    plan.progressive = true;
    CPixels expected;
    for (int y = 0; y < plan.height; ++y)
        for (int x = 0; x < plan.width; ++x)
        {
            // Inverted inks: each channel is ink × black / 255.
            uint32_t k = uint32_t(255 - y * 4), c = uint32_t(x * 10), m = uint32_t(200 - x * 3),
                     yellow = uint32_t(y * 12);
            // The four inks travel in the ARGB slots, with black in the alpha place. At (10, 5)
            // they are black 235, cyan 100, magenta 170 and yellow 60, which gives red 92, green
            // 156 and blue 55. The tolerance of 4 leaves room for compression and rounding.
            plan.pixels.push_back(Argb(k, c, m, yellow));
            expected.push_back(Argb(255, c * k / 255, m * k / 255, yellow * k / 255));
        }
    std::string file = WriteJpeg(plan);
    ASSERT_FALSE(file.empty());
    ExpectPixels(file, plan.width, plan.height, expected, 4);
}

// Small valid files of each type, to be damaged.
std::string SmallPng()
{
    // 8-bit RGBA, 7 × 5 pixels: the sides must stay kWidth and kHeight, because the side limit
    // test relies on them.
    return WritePng(PngPicture(6, 8));
}
std::string SmallJpeg()
{
    CJpegPlan plan;
    // 64 is the larger side, and the side limit test uses 64 and 63 as the values just allowed and
    // just refused.
    plan.width = 64;
    plan.height = 48;
    for (int i = 0; i < plan.width * plan.height; ++i)
        plan.pixels.push_back(Argb(255, uint32_t(i * 7 & 0xFF), uint32_t(i * 13 & 0xFF), uint32_t(i & 0xFF)));
    return WriteJpeg(plan);
}
std::string SmallBmp(uint16_t iBits = 8)
{
    // Any depth other than 8 gets a palette of two colours, which suits the 1-bit file. The
    // 40-byte header puts the palette at offset 54, and the damaged cases depend on that.
    return WriteBmp(BmpPalette("", iBits, iBits == 8 ? 18 : 2).plan);
}
std::string SmallTga(int iType = 2)
{
    CTgaPlan plan;
    plan.width = kWidth;
    plan.height = kHeight;
    plan.type = iType;
    // Types 2 and 10 both work with these 32-bit values, so one function serves the plain and the
    // run-length file.
    plan.pixelBits = 32;
    for (int i = 0; i < kWidth * kHeight; ++i)
        plan.values.push_back(KnownColor(i % kWidth, i / kWidth));
    return WriteTga(plan);
}

std::string Patched(std::string iFile, size_t iOffset, const std::string& iBytes)
{
    // Overwrites as many bytes as iBytes holds, so the length stays the same as long as the patch
    // ends within the file. A literal with a zero byte must be passed as a string with its length,
    // or the patch would be cut short.
    return iFile.replace(iOffset, iBytes.size(), iBytes);
}

std::string Little32(uint32_t iValue)
{
    // Low byte first, as BMP stores its numbers: 20 becomes 14 00 00 00.
    std::string bytes;
    PutLittle32(bytes, iValue);
    return bytes;
}

std::string Big32(uint32_t iValue)
{
    // High byte first, as PNG stores its numbers.
    std::string bytes;
    PutBig32(bytes, iValue);
    return bytes;
}

// A PNG header declaring iWidth × iHeight, with the CRC redone, before a small picture's data.
std::string PngClaiming(uint32_t iWidth, uint32_t iHeight)
{
    // The width follows the 8-byte signature, the chunk length and the chunk name, so it starts at
    // 16, with the height at 20.
    std::string file = Patched(SmallPng(), 16, Big32(iWidth) + Big32(iHeight));
    // The CRC covers the name and the 13 data bytes, 17 bytes from offset 12, and is stored right
    // after them at 29. With the old CRC the file could be refused as damaged before its size was
    // looked at.
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(file.data() + 12), 17));
    return Patched(file, 29, Big32(crc));
}

// The JPEG with its frame header's sides replaced.
std::string JpegClaiming(uint16_t iWidth, uint16_t iHeight)
{
    std::string file = SmallJpeg();
    // Looks for the baseline frame marker. Its length and the sample precision come next, so the
    // sides start 5 bytes on. Without the marker the result is empty, which makes the calling case
    // fail visibly when it reads the size.
    size_t frame = file.find("\xFF\xC0");
    // JPEG stores the height before the width, both with the high byte first.
    std::string sides = {char(iHeight >> 8), char(iHeight & 0xFF), char(iWidth >> 8), char(iWidth & 0xFF)};
    return frame == std::string::npos ? "" : Patched(file, frame + 5, sides);
}

TEST_F(PictureCodec, DamagedFilesGiveNothing)
{
    const std::string png = SmallPng(), jpeg = SmallJpeg(), bmp = SmallBmp(), tga = SmallTga(),
                      tgaRle = SmallTga(10);
    // A valid run-length picture of one run of three pixels, from which the bad codes are made by
    // patching.
    const std::string rle8 = []
    {
        CBmpPlan plan;
        plan.width = kWidth;
        plan.height = kHeight;
        plan.bitCount = 8;
        plan.compression = 1;
        plan.palette = kPalette;
        plan.runLength = std::string("\x03\x05\x00\x01", 4);
        return WriteBmp(plan);
    }();
    // The four code bytes end the file. A patch of two bytes replaces just the run and leaves the
    // end-of-picture code; a patch of four replaces both.
    const size_t rleCodes = rle8.size() - 4;
    struct CCase
    {
        const char* name;
        std::string file;
    };
    // BMP patches aim at fixed offsets: 10 is the start of the pixels, 14 the header size, 18 the
    // width, 22 the height, 28 the depth and 30 the compression. The lowest height has no positive
    // counterpart in 32 bits, so it cannot simply be negated as a top-down height. The 1-bit file
    // is cut at 58, after the first of its two palette entries.
    const CCase cases[] = {
        {"PNG cut in its image data", png.substr(0, png.size() - 30)},
        {"PNG with damaged image data", Patched(png, png.size() - 30, "\xA5\x5A\xA5\x5A\xA5")},
        {"PNG whose palette picture has no palette",
         []
         {
             // Indices remain in the image data, but there are no colours for them to name.
             CPngPlan plan = PngPicture(3, 8);
             plan.palette.clear();
             return WritePng(plan);
         }()},
        {"JPEG cut in its scan", jpeg.substr(0, jpeg.size() * 2 / 3)},
        {"JPEG cut in its header", jpeg.substr(0, 100)},
        {"BMP cut in its pixels", bmp.substr(0, bmp.size() - 8)},
        {"BMP with its pixels beyond the end", Patched(bmp, 10, Little32(uint32_t(bmp.size())))},
        {"BMP with its pixels inside the header", Patched(bmp, 10, Little32(20))},
        {"BMP with an unknown header size", Patched(bmp, 14, Little32(20))},
        {"BMP of width 0", Patched(bmp, 18, Little32(0))},
        {"BMP of the lowest height", Patched(bmp, 22, Little32(0x80000000u))},
        {"BMP with an embedded compressed picture", Patched(bmp, 30, Little32(4))},
        {"BMP 2-bit", Patched(bmp, 28, "\x02")},
        {"BMP cut in its palette", SmallBmp(1).substr(0, 58)},
        {"BMP with scattered mask bits",
         []
         {
             CBmpPlan plan;
             plan.width = plan.height = 1;
             plan.bitCount = 16;
             plan.compression = 3;
             // The red mask 0xF00F has a gap in the middle, so no single shift and width describes
             // it.
             plan.masks = {0xF00F, 0x0F00, 0x00F0};
             plan.values = {0};
             return WriteBmp(plan);
         }()},
        {"BMP run beyond its row", Patched(rle8, rleCodes, std::string("\x08\x05", 2))},
        {"BMP move beyond the picture", Patched(rle8, rleCodes, std::string("\x00\x02\x01\x09", 4))},
        {"BMP literal cut short", Patched(rle8, rleCodes, std::string("\x00\x05\x01\x02", 4))},
        {"TGA cut in its pixels", tga.substr(0, tga.size() - 5)},
        {"TGA run-length cut short", tgaRle.substr(0, tgaRle.size() - 3)},
        {"TGA with an identification beyond the end", Patched(tga, 0, "\xFF").substr(0, 100)},
        {"TGA colour map longer than the file",
         []
         {
             // The map holds two entries in 6 bytes, while the patched length at offset 5 claims
             // 255, far more than the rest of the file can supply.
             CTgaPlan plan;
             plan.width = plan.height = 2;
             plan.type = 1;
             plan.pixelBits = 8;
             plan.mapBits = 24;
             plan.map = std::string(6, '\x40');
             plan.values = {0, 1, 1, 0};
             return Patched(WriteTga(plan), 5, std::string("\xFF\x00", 2));
         }()},
        {"TGA colour-mapped without a map", Patched(tga, 1, std::string("\x00\x01", 2))},
        {"TGA of 12-bit pixels", Patched(tga, 16, "\x0C")},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Null is the whole answer to a damaged file: no partly decoded bitmap is handed out.
        EXPECT_FALSE(Load(c.file));
    }
    // The undamaged files decode.
    for (const std::string* file : {&png, &jpeg, &bmp, &tga, &tgaRle, &rle8})
        EXPECT_TRUE(Load(*file));
}

TEST_F(PictureCodec, HeadersClaimingHugePicturesAreRefusedBeforeAllocating)
{
    // Uncompressed, so the bytes needed follow from the header alone: 20000 × 20000 pixels of 3
    // bytes are 1.2 billion, against a file of a few rows.
    const std::string bmp24 =
        WriteBmp(BmpPacked(
                     "", 24, 0, {}, [](uint32_t i) { return i; }, [](uint32_t i) { return i; })
                     .plan);
    // With run-length codes a short file may properly describe a large picture, since skipped
    // pixels need no data. The file's length cannot rule this one out, so it is the count of 289
    // million pixels that must.
    std::string rleHuge = Patched(SmallBmp(), 30, Little32(1));
    rleHuge = Patched(rleHuge, 18, Little32(17000) + Little32(17000));
    struct CCase
    {
        const char* name;
        std::string file;
        int32_t width, height;
    };
    // The PNG of 2000 × 2000 would need 16 million bytes, no unusual amount, but deflate can
    // expand data only about a thousandfold and the file is tiny. In the TGA cases four FF bytes
    // at offset 12 set both 16-bit sides to 65535.
    const CCase cases[] = {
        {"PNG", PngClaiming(30000, 30000), 30000, 30000},
        {"PNG just beyond its data", PngClaiming(2000, 2000), 2000, 2000},
        {"JPEG", JpegClaiming(65000, 65000), 65000, 65000},
        {"BMP", Patched(bmp24, 18, Little32(20000) + Little32(20000)), 20000, 20000},
        {"BMP run-length beyond the pixel limit", rleHuge, 17000, 17000},
        {"TGA", Patched(SmallTga(), 12, "\xFF\xFF\xFF\xFF"), 65535, 65535},
        {"TGA run-length", Patched(SmallTga(10), 12, "\xFF\xFF\xFF\xFF"), 65535, 65535},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Refused from the header and the file's length, not after reserving gigabytes for it.
        EXPECT_FALSE(Load(c.file));
        // The header alone still says what it claims, so callers can name the size they refuse.
        int32_t width = 0, height = 0;
        // Reading the size has to succeed here: a huge claim is a reason not to decode, not a
        // fault in the header.
        EXPECT_TRUE(ReadSize(c.file, width, height));
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

TEST_F(PictureCodec, LargestSideIsCheckedBeforeDecoding)
{
    // The limit is inclusive and applies to the larger side. These files are 7 × 5, so 7 passes, 6
    // does not, and 5 does not either, although the height would fit.
    for (const std::string& file : {SmallPng(), SmallBmp(), SmallTga(), SmallTga(10)})
    {
        EXPECT_TRUE(Load(file, kWidth));
        EXPECT_FALSE(Load(file, kWidth - 1));
        EXPECT_FALSE(Load(file, kHeight));
    }
    EXPECT_TRUE(Load(SmallJpeg(), 64));
    EXPECT_FALSE(Load(SmallJpeg(), 63));
}

// TGA has no signature at its start, so a loader can only judge whether the header is plausible.
// An icon, for example, begins 00 00 01, which read as TGA means a colour-mapped picture without a
// map.
TEST_F(PictureCodec, OtherTypesAreNotTakenForTga)
{
    // Signatures of types the loader refuses, padded to a plausible length.
    const std::string others[] = {
        std::string("GIF89a\x07\x00\x05\x00\x80\x00\x00", 13),
        std::string("II*\x00\x08\x00\x00\x00", 8),
        std::string("MM\x00*\x00\x00\x00\x08", 8),
        std::string("\x00\x00\x01\x00\x01\x00\x07\x05\x00\x00\x01\x00\x20\x00", 14), // icon
        std::string("RIFF\x40\x00\x00\x00WEBPVP8 ", 16),
        std::string("8BPS\x00\x01", 6),
        std::string("\x0A\x05\x01\x08\x00\x00\x00\x00\x06\x00\x04\x00", 12), // PCX
    };
    for (const std::string& other : others)
    {
        // The padding makes the files long enough that they are not refused merely for being too
        // short to hold a header.
        std::string file = other + std::string(256, '\x11');
        int32_t width = 0, height = 0;
        // Both ways into the loader must refuse; a size read from such a file would be made of
        // unrelated bytes.
        EXPECT_FALSE(Load(file)) << other;
        EXPECT_FALSE(ReadSize(file, width, height)) << other;
    }
}

} // namespace
} // namespace Engine::Test
