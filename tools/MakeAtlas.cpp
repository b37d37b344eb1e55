// Builds an atlas from PNG pictures: OUT_BASENAME.atlas (the file the engine loads, the packed picture
// embedded) and OUT_BASENAME.png (the same packed picture, to look at). A folder stands for the PNG files
// directly inside it, in name order. The same inputs always give the same bytes. Each picture's entry
// index, name and rectangle are printed, for the "entry_index" of the textures that use it.
// Usage: MakeAtlas OUT_BASENAME PICTURE.png|FOLDER ...
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "ToolFiles.h"
#include "platform/FileSystem.h"
#include "platform/TextConversion.h"
#include "resources/AtlasWriter.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

using namespace Engine;
namespace fs = std::filesystem;

using Engine::Tools::ReadWhole;

namespace
{

// The longest side the atlas may have: what every supported graphics card takes.
constexpr int32_t kMaxSide = 4096;

int Fail(const std::string& iMessage)
{
    std::fprintf(stderr, "MakeAtlas: %s\n", iMessage.c_str());
    return 1;
}

bool IsPng(const fs::path& iPath)
{
    std::string extension = iPath.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return extension == ".png";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "Usage: MakeAtlas OUT_BASENAME PICTURE.png|FOLDER ...\n");
        return 2;
    }
    const std::string base = argv[1];

    std::vector<fs::path> inputs;
    for (int i = 2; i < argc; ++i)
    {
        fs::path input = argv[i];
        std::error_code error;
        if (fs::is_directory(input, error))
        {
            std::vector<fs::path> found;
            for (fs::directory_iterator it(input, error), last; !error && it != last; it.increment(error))
                if (it->is_regular_file(error) && IsPng(it->path()))
                    found.push_back(it->path());
            if (error)
                return Fail("cannot list " + input.string() + ": " + error.message());
            // Byte order of the names, whatever order the file system lists them in.
            std::sort(found.begin(), found.end(),
                      [](const fs::path& a, const fs::path& b)
                      { return a.filename().string() < b.filename().string(); });
            inputs.insert(inputs.end(), found.begin(), found.end());
        }
        else
        {
            inputs.push_back(input);
        }
    }
    if (inputs.empty())
        return Fail("no pictures to pack");

    CPictureLoader loader;
    CAtlasWriter writer;
    std::string bytes;
    for (const fs::path& input : inputs)
    {
        if (!ReadWhole(input, bytes) || bytes.empty() || bytes.size() >= UINT32_MAX)
            return Fail("cannot read " + input.string());
        CMemoryStream file(1024, bytes.data(), uint32_t(bytes.size()));
        std::unique_ptr<CBitmap> picture = loader.LoadPicture(file, kMaxSide);
        if (!picture)
            return Fail("not a picture, or larger than " + std::to_string(kMaxSide) +
                        " pixels: " + input.string());
        if (writer.AddPicture(*picture) < 0)
            return Fail("empty picture: " + input.string());
    }
    if (!writer.Pack(kMaxSide))
        return Fail("the pictures do not fit into " + std::to_string(kMaxSide) + " x " +
                    std::to_string(kMaxSide));

    std::unique_ptr<CMemoryStream> atlas = writer.WriteAtlasFile(loader);
    if (!atlas)
        return Fail("cannot encode the atlas picture");
    std::unique_ptr<CFileSystem> files = CFileSystem::Create();
    if (!files->WriteFile(ToWide(base + ".atlas"), *atlas))
        return Fail("cannot write " + base + ".atlas");
    if (!loader.SavePng(writer.GetPicture(), base + ".png"))
        return Fail("cannot write " + base + ".png");

    const std::vector<CAtlasEntry>& entries = writer.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        std::printf("%zu %s %i %i %i %i\n", i, inputs[i].filename().string().c_str(), entries[i].x,
                    entries[i].y, entries[i].width, entries[i].height);
    std::printf("Packed %zu pictures into %s.atlas (%i x %i)\n", entries.size(), base.c_str(),
                writer.GetPicture().GetWidth(), writer.GetPicture().GetHeight());
    return 0;
}
