// Picture decoding: the four accepted file types come out as top-down BGRA bitmaps; every other type
// and every broken file gives nothing. Fixtures are written byte by byte here, JPEG through the encoder.
#include <gtest/gtest.h>
#include <string>
#include <zlib.h>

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

void Put16(std::string& ioBytes, uint32_t iValue)
{
    ioBytes += char(iValue & 0xFF);
    ioBytes += char(iValue >> 8 & 0xFF);
}
void Put32(std::string& ioBytes, uint32_t iValue)
{
    Put16(ioBytes, iValue & 0xFFFF);
    Put16(ioBytes, iValue >> 16);
}
void PutBigEndian32(std::string& ioBytes, uint32_t iValue)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        ioBytes += char(iValue >> shift & 0xFF);
}
// Blue, green, red and, when asked, alpha of a pixel.
void PutPixel(std::string& ioBytes, uint32_t iColor, bool iAlpha)
{
    for (int shift = 0; shift < (iAlpha ? 32 : 24); shift += 8)
        ioBytes += char(iColor >> shift & 0xFF);
}

// 24-bit, rows bottom-up, each padded to four bytes.
std::string MakeBmp()
{
    std::string pixels;
    for (int y = 1; y >= 0; --y)
    {
        for (int x = 0; x < 3; ++x)
            PutPixel(pixels, kPixels[y][x], false);
        pixels.append(3, '\0');
    }
    std::string file = "BM";
    Put32(file, uint32_t(54 + pixels.size()));
    Put32(file, 0);
    Put32(file, 54);
    for (uint32_t value : {40u, 3u, 2u})
        Put32(file, value);
    Put16(file, 1);
    Put16(file, 24);
    for (uint32_t value : {0u, uint32_t(pixels.size()), 2835u, 2835u, 0u, 0u})
        Put32(file, value);
    return file + pixels;
}

// 32-bit uncompressed true colour with 8 alpha bits, rows bottom-up, with the format's footer.
std::string MakeTga()
{
    std::string file;
    file += char(0);
    file += char(0);
    file += char(2);
    file.append(5, '\0');
    for (uint32_t value : {0u, 0u, 3u, 2u})
        Put16(file, value);
    file += char(32);
    file += char(8);
    for (int y = 1; y >= 0; --y)
        for (int x = 0; x < 3; ++x)
            PutPixel(file, kPixels[y][x], true);
    file.append(8, '\0');
    file += "TRUEVISION-XFILE.";
    file += '\0';
    return file;
}

void PutChunk(std::string& ioFile, const char* iType, const std::string& iData)
{
    PutBigEndian32(ioFile, uint32_t(iData.size()));
    std::string body = std::string(iType) + iData;
    ioFile += body;
    PutBigEndian32(ioFile,
                   uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// 8-bit RGBA, no filtering.
std::string MakePng()
{
    std::string raw;
    for (int y = 0; y < 2; ++y)
    {
        raw += char(0);
        for (int x = 0; x < 3; ++x)
            for (int shift : {16, 8, 0, 24})
                raw += char(kPixels[y][x] >> shift & 0xFF);
    }
    std::string packed(compressBound(uLong(raw.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);

    std::string header;
    PutBigEndian32(header, 3);
    PutBigEndian32(header, 2);
    header += std::string("\x08\x06\x00\x00\x00", 5);
    std::string file = "\x89PNG\r\n\x1a\n";
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", "");
    return file;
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
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 8; ++x)
            picture.SetColor(x, y, uint32_t(30 * y) << 24 | 0xC86432u);
    struct CCase
    {
        CPictureLoader::PictureType type;
        int tolerance;
        bool alpha;
    };
    for (CCase c : {CCase{CPictureLoader::Png, 0, true}, CCase{CPictureLoader::Bmp, 0, true},
                    CCase{CPictureLoader::Tga, 0, true}, CCase{CPictureLoader::Jpeg, 4, false}})
    {
        SCOPED_TRACE(int(c.type));
        auto file = mLoader.SavePicture(picture, c.type);
        ASSERT_TRUE(file);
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
    EXPECT_EQ(same.GetColor(1, 0), source.GetColor(1, 0));
}

TEST(Bitmap, AlphaMaskAndSizes)
{
    CBitmap bitmap(3, 2);
    bitmap.SetColor(1, 0, 0x01000000);
    bitmap.SetColor(2, 1, 0xFF123456);
    bitmap.SetColor(0, 1, 0x00FFFFFF);
    EXPECT_EQ(bitmap.GetAlphaMask(), (std::vector<bool>{false, true, false, false, false, true}));
    EXPECT_EQ(bitmap.GetData()[(1 * 3 + 2) * 4], 0x56); // blue first
    EXPECT_TRUE(CBitmap().GetAlphaMask().empty());
    EXPECT_FALSE(CBitmap::Create(-1, 5));
    auto empty = CBitmap::Create(0, 5);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->GetDataSize(), 0u);
}

} // namespace
} // namespace Engine::Test
