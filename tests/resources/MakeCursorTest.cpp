// The cursor files the authoring tool writes, read back by the engine's own cursor reader: every pixel,
// the hotspot and the sides up to the largest the container can state; pictures and hotspots the engine
// would refuse are refused when the file is made, with a message and no file left behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CursorFileWriter.h"
#include "render/PictureFixtures.h"
#include "resources/CursorFileReader.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"
#include "support/Process.h"
#include "support/TempDir.h"

namespace Engine::Test
{
namespace
{

// QM_BINARY_DIR has to be a string literal, since it is joined with the literal after it at
// compile time.
const std::string kMakeCursor = QM_BINARY_DIR "/tools/MakeCursor";

// Every pixel different, alpha included: fully clear, partly clear and opaque pixels all occur.
CBitmap Pattern(int32_t iWidth, int32_t iHeight)
{
    // The factors 5 and 3 are odd, so the second value differs for each x below 256 and the third
    // for each y below 256; a swapped row or column cannot pass unnoticed. Pixel 1, 0 gives 37, 6,
    // 2, 1 and pixel 0, 1 gives 11, 1, 5, 1. Pixel 0, 0 gives 0, 1, 2, 0: fully clear but still
    // coloured, so losing the colour of clear pixels is caught.
    CBitmap picture(iWidth, iHeight);
    for (int32_t y = 0; y < iHeight; ++y)
        for (int32_t x = 0; x < iWidth; ++x)
            picture.SetColor(x, y,
                             Argb(uint32_t(x * 37 + y * 11) % 256, uint32_t(x * 5 + 1) % 256,
                                  uint32_t(y * 3 + 2) % 256, uint32_t(x + y) % 256));
    return picture;
}

void ExpectSamePixels(const CBitmap& iRead, const CBitmap& iDrawn)
{
    // The sizes come first because the loops walk iDrawn and read iRead at the same places. A
    // failed ASSERT leaves just this helper; the calling test goes on.
    ASSERT_EQ(iRead.GetWidth(), iDrawn.GetWidth());
    ASSERT_EQ(iRead.GetHeight(), iDrawn.GetHeight());
    int wrong = 0;
    // The counter rises only where pixels differ, as && stops at a false left side. With 7 wrong
    // pixels the first five are listed and the last check shows the total of 7.
    for (int32_t y = 0; y < iDrawn.GetHeight(); ++y)
        for (int32_t x = 0; x < iDrawn.GetWidth(); ++x)
            if (iRead.GetColor(x, y) != iDrawn.GetColor(x, y) && ++wrong <= 5)
                ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << iRead.GetColor(x, y)
                              << " instead of " << iDrawn.GetColor(x, y);
    EXPECT_EQ(wrong, 0);
}

std::string ReadFile(const std::string& iPath)
{
    // Binary mode keeps line-end bytes unchanged on Windows too. A file that cannot be opened
    // gives an empty string, not an error.
    std::ifstream file(iPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

bool ReadCursor(const std::string& iBytes, CCursorImage& oImage, std::string& oReason)
{
    return CCursorFileReader::Read(reinterpret_cast<const uint8_t*>(iBytes.data()), uint32_t(iBytes.size()),
                                   oImage, oReason);
}

CProcessResult RunMakeCursor(const std::vector<std::string>& iArguments)
{
    return CProcess(kMakeCursor, iArguments, {}).Wait();
}

} // namespace

TEST(CursorFileWriter, EveryPixelAndTheHotspotComeBackThroughTheReader)
{
    struct CCase
    {
        int32_t width, height, hotspotX, hotspotY;
    } cases[] = {
        {1, 1, 0, 0},         // the smallest
        {32, 32, 31, 0},      // hotspot on the right edge
        {17, 40, 3, 39},      // taller than wide, hotspot on the bottom row
        {255, 3, 254, 2},     // the widest side the size byte states directly
        {256, 256, 128, 255}, // the largest: its sides are written as 0
        {256, 9, 0, 8},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const CBitmap drawn = Pattern(c.width, c.height);
        std::vector<uint8_t> file;
        std::string error;
        ASSERT_TRUE(Tools::EncodeCursorFile(drawn, c.hotspotX, c.hotspotY, file, error)) << error;
        // A cursor file (type 2) with one image, whose directory gives the sides and the hotspot.
        ASSERT_GT(file.size(), 22u);
        // Numbers are stored low byte first; here the low bytes of the type and the image count
        // are checked. The header takes 6 bytes and the directory entry 16, so the size above 22
        // asserted first keeps these indexes in range and means that image data follows.
        EXPECT_EQ(file[2], 2);
        EXPECT_EQ(file[4], 1);
        EXPECT_EQ(file[6], uint8_t(c.width % 256));
        EXPECT_EQ(file[7], uint8_t(c.height % 256));
        // The shift binds tighter than the or: a hotspot of 255 is read as 255 | 0 << 8. No case
        // goes beyond 255, so the high bytes must be 0.
        EXPECT_EQ(file[10] | file[11] << 8, c.hotspotX);
        EXPECT_EQ(file[12] | file[13] << 8, c.hotspotY);

        CCursorImage image;
        std::string reason;
        ASSERT_TRUE(ReadCursor(std::string(file.begin(), file.end()), image, reason)) << reason;
        EXPECT_EQ(image.hotspotX, c.hotspotX);
        EXPECT_EQ(image.hotspotY, c.hotspotY);
        ExpectSamePixels(image.bitmap, drawn);
    }
}

TEST(CursorFileWriter, RefusesWhatTheEngineCouldNotRead)
{
    struct CCase
    {
        const char* what;
        // Sides are judged before hotspots: in the 0 x 0 picture the hotspot 0, 0 is outside as
        // well, but the message names the sides. Valid hotspots run from 0 to side - 1, so in 8 x
        // 6 the last one is 7, 5, and 7, 6 fails by y alone.
        int32_t width, height, hotspotX, hotspotY;
        const char* message;
    } cases[] = {
        {"no pixels", 0, 0, 0, 0, "the picture is 0 x 0; a cursor's sides are 1 to 256"},
        {"too wide", 257, 8, 0, 0, "the picture is 257 x 8; a cursor's sides are 1 to 256"},
        {"too tall", 8, 300, 0, 0, "the picture is 8 x 300; a cursor's sides are 1 to 256"},
        {"hotspot left of it", 8, 8, -1, 0, "the hotspot -1, 0 lies outside the 8 x 8 picture"},
        {"hotspot above it", 8, 8, 0, -1, "the hotspot 0, -1 lies outside the 8 x 8 picture"},
        {"hotspot one right of it", 8, 6, 8, 0, "the hotspot 8, 0 lies outside the 8 x 6 picture"},
        {"hotspot one below it", 8, 6, 7, 6, "the hotspot 7, 6 lies outside the 8 x 6 picture"},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        const CBitmap drawn(c.width, c.height);
        // Filled beforehand, so that a refused call which clears or partly writes its output shows
        // up.
        std::vector<uint8_t> file = {1, 2, 3};
        std::string error;
        EXPECT_FALSE(Tools::EncodeCursorFile(drawn, c.hotspotX, c.hotspotY, file, error));
        EXPECT_EQ(error, c.message);
        EXPECT_EQ(file, (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST(MakeCursor, WritesTheCursorOfAPngPicture)
{
    ASSERT_TRUE(std::filesystem::exists(kMakeCursor)) << "build the MakeCursor target first";
    CTempDir dir;
    // Unequal sides reveal a swapped width and height; the hotspot's 19 is the bottom row of 20.
    const CBitmap drawn = Pattern(24, 20);
    ASSERT_TRUE(CPictureLoader().SavePng(drawn, dir / "hand.png"));

    CProcessResult result = RunMakeCursor({dir / "hand.png", "7", "19", dir / "hand.cur"});
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string bytes = ReadFile(dir / "hand.cur");
    EXPECT_EQ(result.out, "Wrote " + (dir / "hand.cur") + " (" + std::to_string(bytes.size()) +
                              " bytes): 24 x 20 picture as PNG, hotspot 7, 19\n");
    CCursorImage image;
    std::string reason;
    ASSERT_TRUE(ReadCursor(bytes, image, reason)) << reason;
    EXPECT_EQ(image.hotspotX, 7);
    EXPECT_EQ(image.hotspotY, 19);
    ExpectSamePixels(image.bitmap, drawn);

    // The same picture gives the same bytes, so a game's cursor files change only when their pictures do.
    ASSERT_EQ(RunMakeCursor({dir / "hand.png", "7", "19", dir / "again.cur"}).status, 0);
    EXPECT_EQ(ReadFile(dir / "again.cur"), bytes);
}

TEST(MakeCursor, RefusesBadInputWithAMessageAndWritesNothing)
{
    ASSERT_TRUE(std::filesystem::exists(kMakeCursor)) << "build the MakeCursor target first";
    CTempDir dir;
    ASSERT_TRUE(CPictureLoader().SavePng(Pattern(16, 16), dir / "small.png"));
    ASSERT_TRUE(CPictureLoader().SavePng(Pattern(300, 4), dir / "wide.png"));
    {
        // 4 x 4 is an allowed size and 0, 0 an allowed hotspot, which leaves the format as the
        // reason to refuse.
        std::unique_ptr<CMemoryStream> bmp = CPictureLoader().SavePicture(Pattern(4, 4), CPictureLoader::Bmp);
        ASSERT_TRUE(bmp);
        dir.Write("picture.bmp", std::string(reinterpret_cast<const char*>(bmp->GetData()), bmp->GetSize()));
    }
    // A PNG whose pixels end early: the header alone passes.
    const std::string png = ReadFile(dir / "small.png");
    // The closing chunk of a PNG is 12 bytes long, so cutting 30 also takes 18 bytes from the
    // chunk before it. A whole PNG is longer than 30 bytes, so the subtraction cannot wrap.
    dir.Write("cut.png", png.substr(0, png.size() - 30));

    const std::string out = dir / "out.cur";
    struct CCase
    {
        const char* what;
        std::vector<std::string> arguments;
        // A part of the text is enough, as it is searched for in the error output. 3x shows that
        // digits followed by something else are no number, while -2 is read as a number and then
        // fails the range check.
        const char* message;
    } cases[] = {
        {"hotspot outside",
         {dir / "small.png", "16", "0", out},
         "the hotspot 16, 0 lies outside the 16 x 16"},
        {"negative hotspot", {dir / "small.png", "0", "-2", out}, "the hotspot 0, -2 lies outside"},
        {"hotspot not a number",
         {dir / "small.png", "3x", "0", out},
         "the hotspot must be two whole numbers"},
        {"empty hotspot", {dir / "small.png", "1", "", out}, "the hotspot must be two whole numbers"},
        {"too wide",
         {dir / "wide.png", "0", "0", out},
         "the picture is 300 x 4; a cursor's sides are 1 to 256"},
        {"not a PNG", {dir / "picture.bmp", "0", "0", out}, "not a PNG picture"},
        {"missing picture", {dir / "missing.png", "0", "0", out}, "cannot read"},
        {"damaged PNG", {dir / "cut.png", "0", "0", out}, "the PNG picture is damaged"},
        {"folder not there", {dir / "small.png", "0", "0", dir / "no/such/folder/out.cur"}, "cannot write"},
    };
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CProcessResult result = RunMakeCursor(c.arguments);
        // Status 1 stands for input the tool refuses, 2 for a wrong number of arguments, as in the
        // run after the loop.
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(std::string("MakeCursor: ") + c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        // The cases share this path, so a file left behind by one would fail the later ones too.
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    CProcessResult usage = RunMakeCursor({dir / "small.png", "1", "1"});
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.err.find("Usage: MakeCursor IN.png HOTX HOTY OUT.cur"), std::string::npos) << usage.err;
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace Engine::Test
