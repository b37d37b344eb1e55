// Picture decoding: the four accepted file types come out as top-down BGRA bitmaps; every other type
// and every broken file gives nothing. The hand-made fixtures come from the shared picture writers.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "PictureFixtures.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

namespace Engine::Test
{
namespace
{

// The 3 × 2 picture the hand-made fixtures hold, as 0xAARRGGBB, top row first.
constexpr uint32_t kPixels[2][3] = {{0xFFFF0000, 0x8000FF00, 0x000000FF},
                                    {0xFF102030, 0x40C0B0A0, 0xFFFFFFFF}};

// The fixture's pixels, rows top-down as the writers take them, each cut to the bits of iMask.
std::vector<uint32_t> FixtureValues(uint32_t iMask)
{
    std::vector<uint32_t> values;
    // Row by row from the top, so pixel (x, y) lands at index y × 3 + x, which is how the writers
    // look it up.
    for (const auto& row : kPixels)
        for (uint32_t color : row)
            values.push_back(color & iMask);
    return values;
}

// 24-bit, rows bottom-up, each padded to four bytes.
std::string MakeBmp()
{
    CBmpPlan plan;
    plan.width = 3;
    plan.height = 2;
    // Three pixels of three bytes make a 9-byte line, which the writer fills with 3 zero bytes to
    // reach 12.
    plan.values = FixtureValues(0x00FFFFFFu);
    return WriteBmp(plan);
}

// 32-bit uncompressed true colour with 8 alpha bits, rows bottom-up, with the format's footer.
std::string MakeTga()
{
    CTgaPlan plan;
    plan.width = 3;
    plan.height = 2;
    plan.pixelBits = 32;
    // Only the alpha depth is set. With 0x20 and 0x10 clear, the writer stores the bottom row
    // first and each row left to right.
    plan.descriptor = 8;
    plan.values = FixtureValues(0xFFFFFFFFu);
    plan.footer = true;
    return WriteTga(plan);
}

// 8-bit RGBA, no filtering.
std::string MakePng()
{
    CPngPlan plan;
    plan.width = 3;
    plan.height = 2;
    plan.colorType = 6;
    // The shifts pick red, green, blue, then alpha, the sample order of colour type 6: 0x8000FF00
    // becomes 0, 255, 0, 128.
    for (uint32_t color : FixtureValues(0xFFFFFFFFu))
        for (int shift : {16, 8, 0, 24})
            plan.samples.push_back(uint16_t(color >> shift & 0xFF));
    return WritePng(plan);
}

// A complete 1 × 1 GIF: header, screen with a two-colour table, one image, trailer.
std::string MakeGif()
{
    return std::string("GIF89a\x01\x00\x01\x00\x80\x00\x00"
                       "\xff\xff\xff\x00\x00\x00"
                       "\x2c\x00\x00\x00\x00\x01\x00\x01\x00\x00"
                       "\x02\x02\x44\x01\x00\x3b",
                       32);
}

// The framework builds a new fixture for each test, so no loader state carries over from one test
// to the next.
class PictureLoader : public ::testing::Test
{
protected:
    std::unique_ptr<CBitmap> Load(const std::string& iBytes)
    {
        CMemoryStream stream(1024, iBytes.data(), uint32_t(iBytes.size()));
        return mLoader.LoadPicture(stream);
    }

    CPictureLoader mLoader;
};

TEST_F(PictureLoader, HandMadeFilesDecodeTopDown)
{
    // The alpha flag tells whether the file keeps the fixture's alpha; without it, 255 is expected
    // everywhere.
    struct CCase
    {
        const char* name;
        std::string file;
        bool alpha;
    };
    const CCase cases[] = {{"PNG", MakePng(), true}, {"TGA", MakeTga(), true}, {"BMP", MakeBmp(), false}};
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto bitmap = Load(c.file);
        // The fatal checks come before the pixel loop: a null bitmap must not be dereferenced, nor
        // a wrongly sized one read out of range. A failure here also ends the test, so later cases
        // do not run.
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->GetWidth(), 3);
        ASSERT_EQ(bitmap->GetHeight(), 2);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
            {
                // A 24-bit picture becomes opaque.
                uint32_t expected = c.alpha ? kPixels[y][x] : kPixels[y][x] | 0xFF000000u;
                EXPECT_EQ(bitmap->GetColor(x, y), expected) << "pixel " << x << ", " << y;
            }
    }
}

TEST_F(PictureLoader, EncodedPicturesDecodeAgain)
{
    CBitmap picture(8, 6);
    // One colour throughout, while alpha climbs by 30 a row from 0 to 150. The top row is fully
    // transparent, so the lossless types must keep colour even where alpha is 0.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            picture.SetColor(x, y, uint32_t(30 * y) << 24 | 0xC86432u);
    struct CCase
    {
        CPictureLoader::PictureType type;
        int tolerance;
        bool alpha;
    };
    // JPEG is lossy and has no alpha, so its colours may differ by up to 4 and its alpha must read
    // as 255. The other three must match exactly.
    for (CCase c : {CCase{CPictureLoader::Png, 0, true}, CCase{CPictureLoader::Bmp, 0, true},
                    CCase{CPictureLoader::Tga, 0, true}, CCase{CPictureLoader::Jpeg, 4, false}})
    {
        SCOPED_TRACE(int(c.type));
        auto file = mLoader.SavePicture(picture, c.type);
        ASSERT_TRUE(file);
        // The stream is read as the encoder returned it, with no rewind in between, so it must
        // come back ready for reading.
        auto bitmap = mLoader.LoadPicture(*file);
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->GetWidth(), 8);
        ASSERT_EQ(bitmap->GetHeight(), 6);
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
            {
                const uint8_t* actual = bitmap->GetPixel(x, y);
                const uint8_t* expected = picture.GetPixel(x, y);
                for (int channel = 0; channel < 3; ++channel)
                    EXPECT_NEAR(actual[channel], expected[channel], c.tolerance);
                EXPECT_EQ(actual[3], c.alpha ? expected[3] : 255);
            }
    }
    // A picture without pixels cannot be encoded: the result is null, not an empty file.
    EXPECT_FALSE(mLoader.SavePicture(CBitmap(), CPictureLoader::Png));
}

TEST_F(PictureLoader, OtherTypesAndBrokenFilesGiveNothing)
{
    std::string png = MakePng();
    struct CCase
    {
        const char* name;
        std::string file;
    };
    // The cuts follow the PNG layout. 20 bytes are the 8-byte signature, the chunk's length and
    // type, and the width, so the height is lost. 33 bytes end right after the header chunk's
    // checksum (8 + 4 + 4 + 13 + 4), so the header is whole but no pixel data follows.
    const CCase cases[] = {
        {"GIF", MakeGif()},
        {"garbage", "this is not a picture at all, only some words"},
        {"empty", ""},
        {"PNG cut inside its header", png.substr(0, 20)},
        {"PNG without its pixels", png.substr(0, 33)},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Load(c.file));
    }
}

TEST(Bitmap, CopiesClipToBothPictures)
{
    CBitmap source(3, 2);
    // The low bytes are 1, 2, 3 in the top row and 11, 12, 13 below. All differ from 0, the value
    // expected wherever the copy does not reach.
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 3; ++x)
            source.SetColor(x, y, 0xFF000000u | uint32_t(10 * y + x + 1));
    struct CCase
    {
        const char* name;
        int32_t x, y;
        // The destination's 4 × 3 pixels afterwards (low byte only), top row first.
        uint8_t expected[3][4];
    };
    // At (-1, -1) the source pixel (1, 1), value 12, lands on the destination's (0, 0). At (2, 2)
    // only the source's 1 and 2 fit, in the bottom right corner.
    const CCase cases[] = {
        {"inside", 1, 1, {{0, 0, 0, 0}, {0, 1, 2, 3}, {0, 11, 12, 13}}},
        {"over the left and top edges", -1, -1, {{12, 13, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
        {"over the right and bottom edges", 2, 2, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 1, 2}}},
        {"far outside", 100, -100, {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CBitmap destination(4, 3);
        CBitmap::Blit(destination, source, c.x, c.y);
        for (int32_t y = 0; y < 3; ++y)
            for (int32_t x = 0; x < 4; ++x)
                EXPECT_EQ(destination.GetPixel(x, y)[0], c.expected[y][x]) << x << ", " << y;
    }

    CBitmap same(3, 2);
    CBitmap::Blit(same, source, 0, 0);
    EXPECT_EQ(same.GetColor(2, 1), source.GetColor(2, 1));
    CBitmap::Blit(same, same, 1, 0); // onto itself: nothing happens
    // Had the picture been shifted onto itself, this pixel would hold its left neighbour's 1
    // instead of 2.
    EXPECT_EQ(same.GetColor(1, 0), source.GetColor(1, 0));
}

TEST(Bitmap, AlphaMaskAndSizes)
{
    CBitmap bitmap(3, 2);
    // Alpha of 1 is enough to set the mask, even on black, while white with alpha 0 leaves it
    // clear. The mask runs row by row, so (1, 0) is entry 1 and (2, 1) is entry 5.
    bitmap.SetColor(1, 0, 0x01000000);
    bitmap.SetColor(2, 1, 0xFF123456);
    bitmap.SetColor(0, 1, 0x00FFFFFF);
    EXPECT_EQ(bitmap.GetAlphaMask(), (std::vector<bool>{false, true, false, false, false, true}));
    EXPECT_EQ(bitmap.GetData()[(1 * 3 + 2) * 4], 0x56); // blue first
    EXPECT_TRUE(CBitmap().GetAlphaMask().empty());
    // A negative size gives null, but a zero width gives a valid, empty bitmap, so callers must
    // tell the two apart.
    EXPECT_FALSE(CBitmap::Create(-1, 5));
    auto empty = CBitmap::Create(0, 5);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->GetDataSize(), 0u);
}

} // namespace
} // namespace Engine::Test
