// Makes a ".cur" cursor file from a PNG picture and its hotspot, for a game's "SystemCursors" folder. The
// picture goes into the file as a PNG image (8-bit RGBA), so soft edges keep their alpha; sides are 1 to
// 256 pixels and the hotspot, counted from the top-left pixel, must lie inside the picture.
// Usage: MakeCursor IN.png HOTX HOTY OUT.cur
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CursorFileWriter.h"
#include "ToolFiles.h"
#include "platform/FileSystem.h"
#include "platform/TextConversion.h"
#include "resources/Bitmap.h"
#include "resources/PngCodec.h"
#include "storage/MemoryStream.h"

using namespace Engine;

using Engine::Tools::ReadWhole;

namespace
{

int Fail(const std::string& iMessage)
{
    std::fprintf(stderr, "MakeCursor: %s\n", iMessage.c_str());
    return 1;
}

// The whole argument as a whole number; a sign, spaces or trailing characters refuse it.
bool ParseCoordinate(const char* iText, int32_t& oValue)
{
    const std::string text = iText;
    auto result = std::from_chars(text.data(), text.data() + text.size(), oValue);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "Usage: MakeCursor IN.png HOTX HOTY OUT.cur\n");
        return 2;
    }
    const std::string input = argv[1], output = argv[4];
    int32_t hotspotX = 0, hotspotY = 0;
    if (!ParseCoordinate(argv[2], hotspotX) || !ParseCoordinate(argv[3], hotspotY))
        return Fail(std::string("the hotspot must be two whole numbers, not '") + argv[2] + "' '" + argv[3] +
                    "'");

    std::string bytes;
    if (!ReadWhole(input, bytes) || bytes.empty())
        return Fail("cannot read " + input);
    const CPngCodec codec;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    int32_t width = 0, height = 0;
    if (!codec.Recognise(data, bytes.size()) || !codec.ReadSize(data, bytes.size(), width, height))
        return Fail("not a PNG picture: " + input);
    // Checked on the header's sides first, so that a huge picture is refused before it is decoded.
    std::string error = Tools::CheckCursorPicture(width, height, hotspotX, hotspotY);
    if (!error.empty())
        return Fail(error + ": " + input);
    std::unique_ptr<CBitmap> picture = codec.Decode(data, bytes.size(), Tools::kMaxCursorSide);
    if (!picture)
        return Fail("the PNG picture is damaged: " + input);

    std::vector<uint8_t> file;
    if (!Tools::EncodeCursorFile(*picture, hotspotX, hotspotY, file, error))
        return Fail(error + ": " + input);
    CMemoryStream stream(1024, file.data(), uint32_t(file.size()));
    if (!CFileSystem::Create()->WriteFile(ToWide(output), stream))
        return Fail("cannot write " + output);
    std::printf("Wrote %s (%zu bytes): %i x %i picture as PNG, hotspot %i, %i\n", output.c_str(), file.size(),
                width, height, hotspotX, hotspotY);
    return 0;
}
