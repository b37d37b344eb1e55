// Makes a font file the engine loads from a TrueType or OpenType font: kind 0 (pre-rendered bitmap font),
// kind 1 (pre-rendered, with the face for kerning) or kind 2 (the face, rendered at run time). The
// characters are ranges of code points or the characters of a UTF-8 text file (the texts a game shows).
// The same inputs always give the same bytes; what was written is printed.
// Usage: MakeFont [options] FONT.ttf OUT.font
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ToolFiles.h"
#include "platform/FileSystem.h"
#include "platform/TextConversion.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"
#include "text/FontWriter.h"
#include "text/FreeTypeMan.h"

using namespace Engine;

using Engine::Tools::ReadWhole;

namespace
{

// Turns the command line into writer options, a character list and two paths, has CFontWriter
// build the whole font file in memory, and only then writes it out. Nothing is written to the
// output path if an earlier step fails. Exit status is 0 for success or --help, 1 when reading,
// building or writing fails, and 2 for a bad command line, which also prints the usage text.
const char* const kUsage =
    "Usage: MakeFont [options] FONT.ttf OUT.font\n"
    "  --kind 0|1|2        0 bitmap font, 1 bitmap font with its face (kerning), 2 rendered at run time"
    " (default 2)\n"
    "  --size PIXELS       pixel size (default 16)\n"
    "  --chars RANGES      code points such as 32-126,1040-1103 (default 32-126)\n"
    "  --chars-from FILE   the characters of a UTF-8 text file\n"
    "  --spacing PIXELS    extra space between lines (default 0)\n"
    "  --outline RADIUS    a black outline 1 to 3 pixels wide (default none)\n"
    "  --page WxH          kind 2's page size (default 512x256)\n"
    "  --face-index N      the face of a collection (default 0)\n"
    "  --no-kerning        no kerning between pairs\n";

int Fail(const std::string& iMessage)
{
    std::fprintf(stderr, "MakeFont: %s\n", iMessage.c_str());
    return 1;
}

int Usage(const std::string& iMessage)
{
    std::fprintf(stderr, "MakeFont: %s\n%s", iMessage.c_str(), kUsage);
    return 2;
}

// Accepts text only if strtol consumes all of it and the number lies within iMin to iMax, both
// included. "12" passes, while "12px" and an empty text fail. On failure oValue keeps its old
// value, so an option's default is not disturbed.
bool ParseInt(const char* iText, int32_t iMin, int32_t iMax, int32_t& oValue)
{
    char* end = nullptr;
    long value = std::strtol(iText, &end, 10);
    if (!end || *end != '\0' || end == iText || value < iMin || value > iMax)
        return false;
    oValue = int32_t(value);
    return true;
}

// At least four hexadecimal digits, more when needed: 65 gives "U+0041" and 0x1F600 gives
// "U+1F600". Even eight digits fit into the buffer.
std::string Describe(char32_t iCharacter)
{
    char text[16];
    std::snprintf(text, sizeof(text), "U+%04X", unsigned(iCharacter));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    CFontWriter::COptions options;
    std::string ranges = "32-126";
    std::string charsFile;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
    {
        std::string argument = argv[i];
        // Takes the next argument as the option's value and moves i past it, so the loop does not
        // read it again as an option or a path. That is also why a value may begin with a minus,
        // as in "--spacing -2". With no argument left it returns false and leaves i alone.
        auto value = [&](const char*& oValue)
        {
            if (i + 1 >= argc)
                return false;
            oValue = argv[++i];
            return true;
        };
        const char* text = nullptr;
        if (argument == "--help")
        {
            std::printf("%s", kUsage);
            return 0;
        }
        else if (argument == "--no-kerning")
            options.kerning = false;
        else if (argument == "--kind")
        {
            // The order of the two tests matters here and in the options below: text stays null
            // until value succeeds, and ParseInt must not be given null.
            if (!value(text) || !ParseInt(text, 0, 2, options.kind))
                return Usage("--kind takes 0, 1 or 2");
        }
        else if (argument == "--size")
        {
            if (!value(text) || !ParseInt(text, 1, CFontImp::kMaxPixelSize, options.pixelSize))
                return Usage("--size takes 1 to " + std::to_string(CFontImp::kMaxPixelSize));
        }
        else if (argument == "--chars")
        {
            if (!value(text))
                return Usage("--chars takes ranges");
            // Only stored for now; the ranges are parsed after the loop, once it is known whether
            // a character file replaces them.
            ranges = text;
        }
        else if (argument == "--chars-from")
        {
            if (!value(text))
                return Usage("--chars-from takes a file");
            charsFile = text;
        }
        else if (argument == "--spacing")
        {
            // Negative spacing is allowed and brings the lines closer together.
            if (!value(text) ||
                !ParseInt(text, -CFontImp::kMaxLineHeight, CFontImp::kMaxLineHeight, options.lineSpacing))
                return Usage("--spacing takes a number of pixels");
        }
        else if (argument == "--outline")
        {
            int32_t radius = 0;
            if (!value(text) || !ParseInt(text, 0, 3, radius))
                return Usage("--outline takes 0 to 3");
            CFontWriter::MakeRoundKernel(radius, options.kernel);
        }
        else if (argument == "--face-index")
        {
            if (!value(text) || !ParseInt(text, 0, CFontImp::kMaxFaceIndex, options.faceIndex))
                return Usage("--face-index takes a face number");
        }
        else if (argument == "--page")
        {
            int width = 0, height = 0;
            char rest = 0;
            // The trailing %c detects leftovers: "512x256" fills two fields and passes,
            // "512x256px" fills three and "512" only one, so both are refused.
            if (!value(text) || std::sscanf(text, "%dx%d%c", &width, &height, &rest) != 2 || width < 1 ||
                height < 1 || width > CFontImp::kMaxPageSide || height > CFontImp::kMaxPageSide)
                return Usage("--page takes WIDTHxHEIGHT");
            options.pageWidth = width;
            options.pageHeight = height;
        }
        else if (argument.size() > 1 && argument[0] == '-')
            return Usage("unknown option " + argument);
        else
            positional.push_back(argument);
    }
    // Options may stand before, between or after the two paths. A lone "-" counts as a path,
    // because the unknown option test needs more than one character.
    if (positional.size() != 2)
        return Usage("a font and an output file are needed");
    const std::string& fontPath = positional[0];
    const std::string& outPath = positional[1];

    std::vector<char32_t> characters;
    std::string error;
    // A character file wins over --chars whichever comes first on the command line, and the ranges
    // are then not even parsed.
    if (!charsFile.empty())
    {
        std::string text;
        if (!ReadWhole(charsFile, text))
            return Fail("cannot read " + charsFile);
        characters = CFontWriter::CharactersOf(text);
    }
    else if (!CFontWriter::ParseRanges(ranges, characters, error))
        return Usage(error);

    std::string face;
    // An empty file can be read without error, so it is refused separately.
    if (!ReadWhole(fontPath, face) || face.empty())
        return Fail("cannot read " + fontPath);
    // Checked for every kind, including kind 0.
    if (face.size() > CFontImp::kMaxFaceLength)
        return Fail(fontPath + " is larger than a font file may embed");

    CFreeTypeMan freeType;
    if (!freeType.Init())
        return Fail("FreeType does not start");
    CPictureLoader pictures;
    CFontWriter writer;
    // An empty result is the failure signal, with the reason in error. The writer's getters used
    // below describe this call, so they have to come after it.
    std::string bytes = writer.Write(freeType, pictures, face, characters, options, error);
    if (bytes.empty())
        return Fail(fontPath + ": " + error);
    CMemoryStream file(1024, bytes.data(), uint32_t(bytes.size()));
    std::unique_ptr<CFileSystem> files = CFileSystem::Create();
    if (!files->WriteFile(ToWide(outPath), file))
        return Fail("cannot write " + outPath);

    std::printf("Wrote %s: kind %i, %i px, line height %i, ascent %i, %zu bytes\n", outPath.c_str(),
                options.kind, options.pixelSize, writer.GetLineHeight(), writer.GetAscent(), bytes.size());
    // The page size is reported for kind 2 only; for the other kinds the glyphs are already in a
    // finished picture, whose size is printed instead.
    if (options.kind == CFontImp::KindFreeTypeDynamic)
        std::printf("Glyphs are rendered at run time into %i x %i pages\n", options.pageWidth,
                    options.pageHeight);
    else
        std::printf("%i glyphs in a %i x %i picture\n", writer.GetGlyphCount(),
                    writer.GetPicture().GetWidth(), writer.GetPicture().GetHeight());
    // Characters the font lacks are listed but do not count as a failure: the file has been
    // written and the exit status stays 0.
    if (!writer.GetMissing().empty())
    {
        std::printf("Not in the font (%zu):", writer.GetMissing().size());
        size_t shown = 0;
        for (char32_t character : writer.GetMissing())
        {
            // Counting before printing stops the list at 20 names: with 25 missing, 20 are shown
            // and the 21st turns into " ...", while the number in brackets remains 25.
            if (++shown > 20)
            {
                std::printf(" ...");
                break;
            }
            std::printf(" %s", Describe(character).c_str());
        }
        std::printf("\n");
    }
    return 0;
}
