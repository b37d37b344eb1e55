// The game's archive: opens the bytes as "Assets.zip", lists every folder and reads every entry.

#include <fstream>

#include "FuzzKit.h"
#include "platform/TextConversion.h"
#include "storage/ZipSource.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    // The archive source reads from a file, as it does in the game.
    const std::string path = Fuzz::Scratch() / "Assets.zip";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(iData), iSize);

    CZipSource source(ToWide(path));
    if (!source.IsValid())
        return 0;
    std::vector<std::u16string> names;
    for (const auto& entry : source.GetEntries())
    {
        source.FileExists(entry->fullName);
        source.Open(entry->fullName);
        const size_t slash = entry->fullName.rfind(u'/');
        const std::u16string folder = slash == std::u16string::npos ? u"" : entry->fullName.substr(0, slash);
        source.DirExists(folder);
        source.ListFiles(folder, names);
    }
    return 0;
}
