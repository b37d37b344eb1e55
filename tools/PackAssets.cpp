// Packs a game's assets folder into the archive the engine reads, "Assets.zip": every file stored
// uncompressed, in sorted order, with fixed timestamps, so the same folder always gives the same bytes.
// Usage: PackAssets ASSETS_DIR OUT.zip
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
#include "storage/ZipWriter.h"

using namespace Engine;
namespace fs = std::filesystem;

using Engine::Tools::ReadWhole;

namespace
{

int Fail(const std::string& iMessage)
{
    std::fprintf(stderr, "PackAssets: %s\n", iMessage.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "Usage: PackAssets ASSETS_DIR OUT.zip\n");
        return 2;
    }
    const fs::path folder = argv[1];
    const fs::path output = argv[2];
    std::error_code error;
    if (!fs::is_directory(folder, error))
        return Fail("not a folder: " + folder.string());

    // An earlier archive written into the folder itself must not be packed into the new one.
    const fs::path outputFull = fs::weakly_canonical(output, error);
    std::vector<std::string> names;
    for (fs::recursive_directory_iterator it(folder, error), last; !error && it != last; it.increment(error))
    {
        if (!it->is_regular_file(error))
            continue;
        if (fs::weakly_canonical(it->path(), error) == outputFull)
            continue;
        names.push_back(it->path().lexically_relative(folder).generic_string());
    }
    if (error)
        return Fail("cannot list " + folder.string() + ": " + error.message());
    // Byte order of the names, whatever order the file system lists them in.
    std::sort(names.begin(), names.end());

    CZipWriter writer;
    std::string bytes;
    for (const std::string& name : names)
    {
        if (!ReadWhole(folder / name, bytes))
            return Fail("cannot read " + name);
        if (bytes.size() >= UINT32_MAX ||
            !writer.AddFile(name, bytes.data(), static_cast<uint32_t>(bytes.size())))
            return Fail("cannot add " + name + " (name or size not allowed, or the archive is too large)");
    }
    std::unique_ptr<CMemoryStream> archive = writer.Finish();
    if (!CFileSystem::Create()->WriteFile(ToWide(output.string()), *archive))
        return Fail("cannot write " + output.string());
    std::printf("Packed %zu files into %s\n", names.size(), output.string().c_str());
    return 0;
}
