// The profile manager's files: "profiles.bin" and a profile's "data.bin". The first byte picks what the
// rest is: 0 the list alone, 1 the values alone, anything else the list loaded by a manager on a real
// folder, where no folder but an orphan profile folder may ever go and a damaged list is never rewritten.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "FuzzKit.h"
#include "game/ProfileMan.h"
#include "platform/TextConversion.h"

using namespace Engine;

namespace
{

void List(const uint8_t* iData, size_t iSize)
{
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    std::vector<CProfileMan::CEntry> entries;
    std::u16string current;
    if (!CProfileMan::ReadProfileList(*stream, entries, current))
        return;
    // Folder names pass through UTF-8 once; after that a list writes back and reads again unchanged.
    std::unique_ptr<CMemoryStream> written = CProfileMan::WriteProfileList(entries, current);
    std::vector<CProfileMan::CEntry> again;
    std::u16string againCurrent;
    if (written)
        written->Seek(0, 0);
    if (!written || !CProfileMan::ReadProfileList(*written, again, againCurrent) ||
        again.size() != entries.size() || againCurrent != current)
        __builtin_trap();
    for (size_t i = 0; i < entries.size(); ++i)
        if (again[i].dirName != entries[i].dirName || again[i].displayName != entries[i].displayName)
            __builtin_trap();
}

void Values(const uint8_t* iData, size_t iSize)
{
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    CProfileValues values;
    // Whole or not, what was read writes and reads back the same.
    values.Read(*stream);
    std::unique_ptr<CMemoryStream> written = values.Write();
    CProfileValues again;
    if (written)
        written->Seek(0, 0);
    if (!written || !again.Read(*written) || again.GetPairs() != values.GetPairs())
        __builtin_trap();
}

std::string ReadAll(const std::filesystem::path& iPath)
{
    std::ifstream file(iPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void Manager(const uint8_t* iData, size_t iSize)
{
    const std::filesystem::path personal = std::filesystem::path(Fuzz::Scratch().Path()) / "personal";
    const std::filesystem::path profiles = personal / "Profiles";
    std::error_code error;
    std::filesystem::remove_all(personal, error);
    for (const char* folder : {"prof_0", "prof_1", "keep"})
        std::filesystem::create_directories(profiles / folder);
    std::ofstream(profiles / "keep" / "file") << "kept";
    const std::string bytes = Fuzz::ToText(iData, iSize);
    std::ofstream(profiles / "profiles.bin", std::ios::binary) << bytes;

    CFileSystemSource source(ToWide(personal.string()));
    bool started = false;
    {
        CProfileMan manager(&source);
        CProfileMan::SetInstance(&manager);
        started = manager.Init();
        if (started)
        {
            manager.SetValue("key", "value");
            manager.SaveProfiles();
        }
        CProfileMan::SetInstance(nullptr);
    }
    if (ReadAll(profiles / "keep" / "file") != "kept")
        __builtin_trap();
    if (!started && ReadAll(profiles / "profiles.bin") != bytes)
        __builtin_trap();
    if (!started && (!std::filesystem::is_directory(profiles / "prof_0") ||
                     !std::filesystem::is_directory(profiles / "prof_1")))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    if (iSize == 0)
        return 0;
    switch (iData[0])
    {
    case 0:
        List(iData + 1, iSize - 1);
        break;
    case 1:
        Values(iData + 1, iSize - 1);
        break;
    default:
        Manager(iData + 1, iSize - 1);
        break;
    }
    return 0;
}
