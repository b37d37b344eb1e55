// Cursor files: every image layout a cursor or icon holds, which of several images is taken, and damaged
// files refused with a reason without a read past their bytes. Also the BMP codec's reading of bitmaps
// without a file header, which the cursor reader stands on.
#include <gtest/gtest.h>

#include <cstring>

#include "resources/BmpCodec.h"
#include "resources/CursorFileKit.h"
#include "resources/CursorFileReader.h"

namespace Engine::Test
{
namespace
{

// A small picture with unequal sides, so swapped axes show up. At 5 pixels a row, most depths need
// padding to four bytes: 24-bit rows hold 15 bytes and are stored as 16, 8-bit rows hold 5 and are
// stored as 8, and a mask row fills 1 byte of 4.
constexpr int kWidth = 5, kHeight = 3;

// From a buffer of exactly the file's size, so that a read past its end is an address sanitizer error.
bool ReadExact(const std::string& iFile, CCursorImage& oImage, std::string& oReason)
{
    // The vector holds the file's bytes and nothing more. For the empty file the size passed is 0
    // and the pointer may be null.
    std::vector<uint8_t> bytes(iFile.begin(), iFile.end());
    return CCursorFileReader::Read(bytes.data(), uint32_t(bytes.size()), oImage, oReason);
}

// Overwrites bytes in a copy and leaves the caller's string alone. The length stays the same as
// long as iWith fits behind iAt, so offsets stored elsewhere in the file remain true and only the
// patched field is wrong.
std::string Patched(std::string iBytes, size_t iAt, const std::string& iWith)
{
    return iBytes.replace(iAt, iWith.size(), iWith);
}

std::string Little16(uint32_t iValue)
{
    std::string bytes;
    PutLittle16(bytes, iValue);
    return bytes;
}

std::string Little32(uint32_t iValue)
{
    std::string bytes;
    PutLittle32(bytes, iValue);
    return bytes;
}

// Every third pixel shows the screen through.
std::vector<bool> Mask(int iWidth, int iHeight)
{
    // For 5 by 3 this sets x = 0 and 3 in the top row, 2 in the middle one and 1 and 4 in the
    // bottom one. No two rows are alike, so a mask read upside down or with wrong padding gives
    // other pixels.
    std::vector<bool> mask;
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            mask.push_back((x + y) % 3 == 0);
    return mask;
}

// Sets the size and depth only; the caller still has to add one value per pixel, and a palette
// where the depth needs one.
CBmpPlan Plan(uint16_t iBits, int iWidth = kWidth, int iHeight = kHeight)
{
    CBmpPlan plan;
    plan.width = iWidth;
    plan.height = iHeight;
    plan.bitCount = iBits;
    return plan;
}

// Values are palette indexes, in contrast to ColorPlan, where they are the colours themselves.
CBmpPlan PalettePlan(uint16_t iBits, size_t iEntries)
{
    CBmpPlan plan = Plan(iBits);
    // The step between entries changes red, green and blue by different amounts, so swapped
    // channels are noticed. Up to the 18 entries used here no channel carries into the next: entry
    // 17 is 0xEDDBA7.
    for (size_t i = 0; i < iEntries; ++i)
        plan.palette.push_back(uint32_t(0x102030 + i * 0x0D0B07));
    // Steps through the palette by 7 and wraps around, so neighbouring pixels differ: with 4
    // entries the indexes run 0, 3, 2, 1, 0 and so on. iEntries must not be 0.
    for (int i = 0; i < kWidth * kHeight; ++i)
        plan.values.push_back(uint32_t(i * 7 % iEntries));
    return plan;
}

CBmpPlan ColorPlan(uint16_t iBits, bool iAlpha)
{
    CBmpPlan plan = Plan(iBits);
    // With iAlpha the top byte runs from 0 for the first pixel to 14 * 17 = 238 for the last, so
    // transparent and partly opaque pixels both occur. Without it the top byte is 0 throughout,
    // which is the case where the mask has to decide.
    for (int i = 0; i < kWidth * kHeight; ++i)
        plan.values.push_back((uint32_t(i * 0x0A0B0C + 0x203040) & 0xFFFFFF) |
                              (iAlpha ? uint32_t(i * 17) << 24 : 0));
    return plan;
}

// The pixels a reader shows for a plan: opaque colours, cleared wherever the mask is set.
CPixels Masked(const CBmpPlan& iPlan, const std::vector<bool>& iMask)
{
    CPixels pixels;
    for (size_t i = 0; i < iPlan.values.size(); ++i)
    {
        // An empty palette means that the value is already a colour. The top byte is dropped and
        // replaced by full opacity, so this describes pictures without an alpha channel of their
        // own.
        uint32_t color = iPlan.palette.empty() ? iPlan.values[i] : iPlan.palette[iPlan.values[i]];
        // A masked pixel is expected to be 0 as a whole: its colour is cleared along with its
        // alpha. iMask needs an entry for each of the plan's values.
        pixels.push_back(iMask[i] ? 0u : 0xFF000000u | (color & 0xFFFFFF));
    }
    return pixels;
}

void ExpectPixels(const CBitmap& iPicture, const CPixels& iExpected)
{
    // Guards the indexing below. A failed ASSERT leaves just this helper, so the calling test goes
    // on after it.
    ASSERT_EQ(size_t(iPicture.GetWidth()) * size_t(iPicture.GetHeight()), iExpected.size());
    for (int y = 0; y < iPicture.GetHeight(); ++y)
        for (int x = 0; x < iPicture.GetWidth(); ++x)
            EXPECT_EQ(iPicture.GetColor(x, y), iExpected[size_t(y) * iPicture.GetWidth() + x])
                << "at " << x << ", " << y;
}

// The default hotspot 4, 2 is the bottom right pixel of a 5 by 3 picture, the last position that
// is still inside. The directory lists 5 by 3 whatever size iImage really has; the test of a PNG
// 300 pixels wide relies on that.
std::string SingleCursor(const std::string& iImage, uint16_t iHotspotX = 4, uint16_t iHotspotY = 2)
{
    CCursorEntryPlan entry;
    entry.width = kWidth;
    entry.height = kHeight;
    entry.hotspotX = iHotspotX;
    entry.hotspotY = iHotspotY;
    entry.image = iImage;
    return WriteCursorFile({entry});
}

CBitmap Gradient(int iWidth, int iHeight)
{
    CBitmap picture(iWidth, iHeight);
    for (int y = 0; y < iHeight; ++y)
        for (int x = 0; x < iWidth; ++x)
            picture.SetColor(x, y, Argb(uint32_t(x * 40 + y * 5), uint32_t(x * 30), uint32_t(y * 60), 200));
    return picture;
}

// Each plan goes through WriteCursorDib and SingleCursor into the reader, and the result is
// compared with colours worked out from the plan itself. The two 32-bit cases show the choice
// between alpha and mask: non-zero top bytes make the alpha count, while top bytes of 0 throughout
// leave it to the mask.
TEST(CursorFileReader, ReadsEveryBitmapDepthWithItsMask)
{
    const std::vector<bool> mask = Mask(kWidth, kHeight);
    const std::vector<bool> allSet(size_t(kWidth * kHeight), true);
    struct CCase
    {
        const char* name;
        CBmpPlan plan;
        std::vector<bool> mask;
        CPixels expected;
    };
    const CBmpPlan alpha = ColorPlan(32, true);
    const CCase cases[] = {
        // Colours with an alpha channel of their own ignore the mask, even one that clears everything.
        {"32-bit with alpha", alpha, allSet, alpha.values},
        {"32-bit without alpha", ColorPlan(32, false), mask, Masked(ColorPlan(32, false), mask)},
        {"24-bit", ColorPlan(24, false), mask, Masked(ColorPlan(24, false), mask)},
        {"8-bit palette", PalettePlan(8, 18), mask, Masked(PalettePlan(8, 18), mask)},
        {"4-bit palette", PalettePlan(4, 11), mask, Masked(PalettePlan(4, 11), mask)},
        {"1-bit", PalettePlan(1, 2), mask, Masked(PalettePlan(1, 2), mask)},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CCursorImage image;
        std::string reason;
        ASSERT_TRUE(ReadExact(SingleCursor(WriteCursorDib(c.plan, c.mask)), image, reason)) << reason;
        EXPECT_EQ(image.hotspotX, 4);
        EXPECT_EQ(image.hotspotY, 2);
        ExpectPixels(image.bitmap, c.expected);
    }
}

TEST(CursorFileReader, ReadsPngImages)
{
    const CBitmap picture = Gradient(6, 4);
    CCursorEntryPlan entry;
    entry.width = 6;
    entry.height = 4;
    entry.hotspotX = 5;
    entry.hotspotY = 3;
    entry.image = WriteCursorPng(picture);
    CCursorImage image;
    std::string reason;
    ASSERT_TRUE(ReadExact(WriteCursorFile({entry}), image, reason)) << reason;
    EXPECT_EQ(image.hotspotX, 5);
    EXPECT_EQ(image.hotspotY, 3);
    // A PNG has no mask behind it, so the colours are expected back exactly, partial transparency
    // included.
    CPixels expected;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            expected.push_back(picture.GetColor(x, y));
    ExpectPixels(image.bitmap, expected);
}

TEST(CursorFileReader, IconsHaveTheirHotspotAtTheTopLeft)
{
    CCursorEntryPlan entry;
    entry.width = kWidth;
    entry.height = kHeight;
    // Colour planes and depth, where a cursor keeps its hotspot.
    entry.hotspotX = 1;
    // Taken for a hotspot, 24 would lie below the 3 rows of this picture and the file would be
    // refused, so success alone already shows that the fields were not read that way.
    entry.hotspotY = 24;
    const CBmpPlan plan = ColorPlan(24, false);
    const std::vector<bool> mask = Mask(kWidth, kHeight);
    entry.image = WriteCursorDib(plan, mask);
    CCursorImage image;
    std::string reason;
    ASSERT_TRUE(ReadExact(WriteCursorFile({entry}, 1), image, reason)) << reason;
    EXPECT_EQ(image.hotspotX, 0);
    EXPECT_EQ(image.hotspotY, 0);
    ExpectPixels(image.bitmap, Masked(plan, mask));
}

// The directory's size only chooses; the picture keeps its own, and the hotspot must lie in it.
TEST(CursorFileReader, KeepsTheImagesOwnSize)
{
    CCursorEntryPlan entry;
    entry.width = 32;
    entry.height = 32;
    entry.hotspotX = 2;
    entry.hotspotY = 1;
    // An empty mask is written as zero bits, so nothing is cut out of the picture.
    entry.image = WriteCursorDib(ColorPlan(24, false), {});
    CCursorImage image;
    std::string reason;
    ASSERT_TRUE(ReadExact(WriteCursorFile({entry}), image, reason)) << reason;
    EXPECT_EQ(image.bitmap.GetWidth(), kWidth);
    EXPECT_EQ(image.bitmap.GetHeight(), kHeight);
    EXPECT_EQ(image.hotspotX, 2);
    EXPECT_EQ(image.hotspotY, 1);
}

// Both sides must be at most 64 for an image to count as fitting: 80 by 16 loses to 16 by 16
// despite its larger area. Among those that fit the area decides, so 40 by 40 with 1600 pixels
// beats 64 by 16 with 1024. When none fits the smallest area wins, here 96 by 80.
TEST(CursorFileReader, ChoosesTheLargestImageUpTo64ElseTheSmallest)
{
    struct CCase
    {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
        size_t chosen;
    };
    const CCase cases[] = {
        {"largest within 64", {{16, 16}, {48, 48}, {32, 32}}, 1},
        {"64 itself fits", {{128, 128}, {64, 64}, {32, 32}}, 1},
        {"larger by area", {{64, 16}, {40, 40}}, 1},
        {"one side over 64", {{80, 16}, {16, 16}}, 1},
        {"first of equal ones", {{32, 32}, {32, 32}}, 0},
        {"smallest when none fits", {{256, 256}, {128, 128}, {96, 80}}, 2},
        {"a PNG among bitmaps", {{16, 16}, {48, 48}}, 1},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<CCursorEntryPlan> entries;
        for (size_t i = 0; i < c.sizes.size(); ++i)
        {
            const auto [width, height] = c.sizes[i];
            CCursorEntryPlan entry;
            // The cast turns 256 into 0, which is how the directory writes that size.
            entry.width = uint8_t(width);
            entry.height = uint8_t(height);
            // The hotspot carries the entry's index, so the result tells which image was taken
            // even where two have the same size. The indexes go up to 2 and so lie inside all the
            // images.
            entry.hotspotX = entry.hotspotY = uint16_t(i);
            // The case's name selects the PNG, so this string and the one in the table have to
            // stay equal. Otherwise the entry would become a bitmap and the case would still pass.
            if (std::strcmp(c.name, "a PNG among bitmaps") == 0 && i == 1)
                entry.image = WriteCursorPng(Gradient(width, height));
            else
            {
                // One bit per pixel keeps even the 256 by 256 image at 8192 bytes of colour rows.
                CBmpPlan plan = Plan(1, width, height);
                plan.palette = {0x000000, 0xFFFFFF};
                plan.values.assign(size_t(width) * height, 1);
                entry.image = WriteCursorDib(plan, {});
            }
            entries.push_back(entry);
        }
        CCursorImage image;
        std::string reason;
        ASSERT_TRUE(ReadExact(WriteCursorFile(entries), image, reason)) << reason;
        EXPECT_EQ(image.hotspotX, int32_t(c.chosen));
        EXPECT_EQ(image.hotspotY, int32_t(c.chosen));
        EXPECT_EQ(image.bitmap.GetWidth(), c.sizes[c.chosen].first);
        EXPECT_EQ(image.bitmap.GetHeight(), c.sizes[c.chosen].second);
    }
}

struct CDamage
{
    const char* name;
    std::string file;
    // Part of the reason the reader gives.
    const char* reason;
};

// Nearly all cases start from a file the reader accepts and spoil one thing, so that the expected
// reason can be put down to that change. The sound file has 122 bytes: 6 of header, 16 of
// directory and an image of 40 header bytes, 48 of colour rows and 12 of mask.
std::vector<CDamage> DamagedFiles()
{
    const CBmpPlan plan = ColorPlan(24, false);
    const std::vector<bool> mask = Mask(kWidth, kHeight);
    const std::string dib = WriteCursorDib(plan, mask);
    const std::string valid = SingleCursor(dib);
    // Where the single image starts, after the header and one directory entry. Within a bitmap the
    // width is at 4, the height at 8 and the compression at 16. In a PNG the width is also at 16,
    // behind the signature and the header chunk's length and type.
    constexpr size_t kImageAt = 6 + 16;
    auto entry = [&](auto iChange)
    {
        // This plan hides the outer one of another type. The hotspot stays at 0, 0 unless iChange
        // sets it, so it does not cause a refusal of its own.
        CCursorEntryPlan plan;
        plan.width = kWidth;
        plan.height = kHeight;
        plan.image = dib;
        iChange(plan);
        return WriteCursorFile({plan});
    };
    // One more than the limit of 64. The images are real ones, so the count is what is wrong with
    // this file.
    std::vector<CCursorEntryPlan> crowd(65);
    for (CCursorEntryPlan& one : crowd)
        one.image = dib;
    // Written with plain rows; the table below patches its compression field to 1, which declares
    // run-length coding.
    CBmpPlan runLength = PalettePlan(8, 4);
    const std::string png = WriteCursorPng(Gradient(kWidth, kHeight));
    std::string brokenPng = SingleCursor(png);
    // Skips the four letters of the chunk type and the two-byte zlib header, which lands on the
    // first byte of the compressed data. The XOR with a non-zero value is certain to change that
    // byte.
    const size_t pixelsAt = brokenPng.find("IDAT") + 6;
    brokenPng[pixelsAt] = char(brokenPng[pixelsAt] ^ 0x55);
    CBitmap wide(300, 1);

    // Limits are tried just past the edge: an offset of 122 in a file of 122 bytes, a size of 101
    // where 100 are left, a width of 257. Nine directory entries would need 6 + 9 * 16 = 150
    // bytes. A declared height of 1024 stands for 512 colour rows. The shortened sizes cut off the
    // last mask row (96 of 100 bytes) or leave 20 of the 48 bytes of colour.
    return {
        {"empty file", "", "ends inside its header"},
        {"reserved field set", Patched(valid, 0, Little16(1)), "not a cursor"},
        {"unknown type", Patched(valid, 2, Little16(3)), "not a cursor"},
        {"no image", WriteCursorFile({}), "no image"},
        {"65 images", WriteCursorFile(crowd), "65 images, more than 64"},
        {"directory past the end", Patched(valid, 4, Little16(9)), "directory of 9 images runs past"},
        {"image offset past the end", entry([&](CCursorEntryPlan& p) { p.offset = uint32_t(valid.size()); }),
         "runs past the end"},
        {"image size past the end", entry([&](CCursorEntryPlan& p) { p.size = uint32_t(dib.size() + 1); }),
         "runs past the end"},
        {"offset and size wrap around",
         entry(
             [&](CCursorEntryPlan& p)
             {
                 // In 32 bits this offset plus the size 0x20 wraps around to 0x10, which looks
                 // like an end inside the file. The bounds check must hold without relying on that
                 // sum.
                 p.offset = 0xFFFFFFF0u;
                 p.size = 0x20u;
             }),
         "runs past the end"},
        {"empty image", entry([&](CCursorEntryPlan& p) { p.size = 0; }), "is empty"},
        {"bitmap width 0", Patched(valid, kImageAt + 4, Little32(0)), "neither a PNG nor a readable bitmap"},
        {"bitmap width 257", Patched(valid, kImageAt + 4, Little32(257)), "outside 1 to 256"},
        {"bitmap width 100000", Patched(valid, kImageAt + 4, Little32(100000)), "outside 1 to 256"},
        {"bitmap height 1024", Patched(valid, kImageAt + 8, Little32(1024)), "outside 1 to 256"},
        {"PNG 300 wide", SingleCursor(WriteCursorPng(wide), 0, 0), "outside 1 to 256"},
        {"hotspot right of the image", SingleCursor(dib, kWidth, 0), "hotspot 5, 0 lies outside"},
        {"hotspot below the image", SingleCursor(dib, 0, kHeight), "hotspot 0, 3 lies outside"},
        {"hotspot inside the directory's size only",
         entry(
             [&](CCursorEntryPlan& p)
             {
                 // A hotspot 10 pixels from the left fits the 32 listed here but not the 5 of the
                 // picture, whose own size has to decide.
                 p.width = p.height = 32;
                 p.hotspotX = 10;
             }),
         "hotspot 10, 0 lies outside"},
        {"bitmap height not doubled", SingleCursor(WriteCursorDib(plan, mask, kHeight)), "not twice"},
        {"bitmap height odd", SingleCursor(WriteCursorDib(plan, mask, 2 * kHeight + 1)), "not twice"},
        {"bitmap stored top-down", SingleCursor(WriteCursorDib(plan, mask, -2 * kHeight)), "-6 is not twice"},
        {"unknown bitmap header", Patched(valid, kImageAt, Little32(41)), "neither a PNG"},
        {"run-length pixels",
         Patched(SingleCursor(WriteCursorDib(runLength, mask)), kImageAt + 16, Little32(1)),
         "cannot be decoded"},
        {"mask cut short", entry([&](CCursorEntryPlan& p) { p.size = uint32_t(dib.size() - 4); }),
         "run past the image's bytes"},
        {"colour rows cut short", entry([&](CCursorEntryPlan& p) { p.size = 40 + 20; }),
         "run past the image's bytes"},
        {"PNG pixels damaged", brokenPng, "PNG image is damaged"},
        {"PNG header damaged", Patched(SingleCursor(png), kImageAt + 16, Little32(0)), "PNG image's header"},
    };
}

TEST(CursorFileReader, RefusesDamagedFilesWithAReason)
{
    for (const CDamage& c : DamagedFiles())
    {
        SCOPED_TRACE(c.name);
        CCursorImage image;
        // A marker the reader must not touch. Many of the damaged files declare a hotspot of 0, so
        // a 0 here could not show whether it had been overwritten.
        image.hotspotX = -7;
        std::string reason;
        EXPECT_FALSE(ReadExact(c.file, image, reason));
        EXPECT_NE(reason.find(c.reason), std::string::npos) << reason;
        // A refused file leaves what the caller had.
        EXPECT_EQ(image.hotspotX, -7);
        EXPECT_TRUE(image.bitmap.IsEmpty());
    }
}

TEST(CursorFileReader, RefusesEveryTruncation)
{
    const std::string files[] = {SingleCursor(WriteCursorDib(ColorPlan(32, true), {})),
                                 SingleCursor(WriteCursorPng(Gradient(kWidth, kHeight)))};
    // The lengths sit at the borders of the layout: 1 and 5 end inside the header, 6 right after
    // it, 21 one byte before the end of the directory and 22 right behind it. For the bitmap, 62
    // is the end of its 40-byte header. From 22 on the directory is complete and still declares
    // the full image, so the bytes it promises are missing.
    for (const std::string& file : files)
        for (size_t length : {size_t(1), size_t(5), size_t(6), size_t(21), size_t(22), size_t(40), size_t(62),
                              file.size() / 2, file.size() - 1})
        {
            SCOPED_TRACE(length);
            CCursorImage image;
            std::string reason;
            EXPECT_FALSE(ReadExact(file.substr(0, length), image, reason));
            EXPECT_FALSE(reason.empty());
        }
}

// ---- bitmaps without a file header ----

TEST(BmpDib, FindsThePixelsRightAfterHeaderMasksAndPalette)
{
    // Compression 3 puts three channel masks between header and pixels, here 5 bits of red, 6 of
    // green and 5 of blue. Each step of 0x0841 adds 1 to red, 2 to green and 1 to blue, and up to
    // pixel 14 none of them overflows into its neighbour.
    CBmpPlan masks = Plan(16);
    masks.compression = 3;
    masks.masks = {0xF800, 0x07E0, 0x001F};
    for (int i = 0; i < kWidth * kHeight; ++i)
        masks.values.push_back(uint32_t(i * 0x0841));
    struct CCase
    {
        const char* name;
        CBmpPlan plan;
        size_t pixelOffset;
        size_t stride;
    };
    // The offset counts the palette entries actually stored: three colours at 8 bits give 40 + 12
    // = 52, not the 1064 of a full palette. The stride is the row rounded up to four bytes, so 5
    // pixels of 16 bits take 10 bytes and are stored in 12.
    const CCase cases[] = {
        {"8-bit, three colours used", PalettePlan(8, 3), 40 + 3 * 4, 8},
        {"4-bit, full palette", PalettePlan(4, 16), 40 + 16 * 4, 4},
        {"1-bit", PalettePlan(1, 2), 40 + 2 * 4, 4},
        {"16-bit with masks", masks, 40 + 3 * 4, 12},
        {"24-bit", ColorPlan(24, false), 40, 16},
        {"32-bit", ColorPlan(32, true), 40, 20},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string dib = WriteCursorDib(c.plan, {});
        const std::vector<uint8_t> bytes(dib.begin(), dib.end());
        CBmpCodec::CDibInfo info;
        ASSERT_TRUE(CBmpCodec::ReadDibInfo(bytes.data(), bytes.size(), info));
        EXPECT_EQ(info.width, uint32_t(kWidth));
        // The declared height is reported as it stands, 6 for a picture of 3 rows with its mask.
        // Halving it is up to the caller, which is why DecodeDib below is told how many rows to
        // decode.
        EXPECT_EQ(info.height, uint32_t(2 * kHeight));
        EXPECT_FALSE(info.topDown);
        EXPECT_EQ(info.bitCount, c.plan.bitCount);
        EXPECT_EQ(info.pixelOffset, c.pixelOffset);
        EXPECT_EQ(info.stride, c.stride);

        // The same pixels a whole BMP file of the plan decodes to.
        std::unique_ptr<CBitmap> picture = CBmpCodec::DecodeDib(bytes.data(), bytes.size(), kHeight, 256);
        const std::string file = WriteBmp(c.plan);
        std::unique_ptr<CBitmap> whole =
            CBmpCodec().Decode(reinterpret_cast<const uint8_t*>(file.data()), file.size(), 256);
        // These have to be ASSERTs, as the lines after them dereference both pointers.
        ASSERT_TRUE(picture);
        ASSERT_TRUE(whole);
        ASSERT_EQ(picture->GetWidth(), kWidth);
        ASSERT_EQ(picture->GetHeight(), kHeight);
        EXPECT_EQ(0, std::memcmp(picture->GetData(), whole->GetData(), whole->GetDataSize()));
    }
}

TEST(BmpDib, RefusesWhatItCannotDecode)
{
    const CBmpPlan plan = PalettePlan(8, 4);
    const std::string dib = WriteCursorDib(plan, {});
    // Offset 16 is the compression field, counted from the start of the bitmap header because
    // there is no file header in front.
    const std::string runLength = Patched(dib, 16, Little32(1));
    struct CCase
    {
        const char* name;
        std::string bytes;
        uint32_t rows;
        int32_t maxSide;
    };
    // The header and its four palette entries take 56 bytes and a row takes 8. The rows case keeps
    // two rows and 2 bytes of the third, while three are asked for. The palette case ends after 6
    // of the 16 palette bytes. Asking for 7 rows goes beyond the 6 declared, and a limit of 4 is
    // one less than the width.
    const CCase cases[] = {
        {"no rows", dib, 0, 256},
        {"more rows than declared", dib, 2 * kHeight + 1, 256},
        {"run-length pixels", runLength, kHeight, 256},
        {"wider than allowed", dib, kHeight, kWidth - 1},
        {"rows past the bytes", dib.substr(0, 40 + 4 * 4 + 2 * 8 + 2), kHeight, 256},
        {"nothing after the palette", dib.substr(0, 40 + 4 * 4), 1, 256},
        {"cut in the palette", dib.substr(0, 40 + 6), 1, 256},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes(c.bytes.begin(), c.bytes.end());
        // A refusal is a null result; there is no reason text at this level.
        EXPECT_FALSE(CBmpCodec::DecodeDib(bytes.data(), bytes.size(), c.rows, c.maxSide));
    }
}

} // namespace
} // namespace Engine::Test
