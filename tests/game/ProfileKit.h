#pragma once
// A personal folder in a fresh temporary folder, and a profile manager on it that is the current one
// while it runs; helpers to look at and to forge the files it keeps.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/ProfileMan.h"
#include "platform/TextConversion.h"
#include "storage/FileChecksum.h"
#include "storage/FileSystemSource.h"
#include "support/TempDir.h"

namespace Engine::Test
{

// Makes a manager the current one of its kind while it lives.
template <class T> class CAsCurrent
{
public:
    template <class... A>
    explicit CAsCurrent(A&&... iArguments) : mObject(std::make_unique<T>(std::forward<A>(iArguments)...))
    {
        T::SetInstance(mObject.get());
    }
    ~CAsCurrent()
    {
        T::SetInstance(nullptr);
        mObject.reset();
    }
    CAsCurrent(const CAsCurrent&) = delete;
    CAsCurrent& operator=(const CAsCurrent&) = delete;
    T* operator->() const { return mObject.get(); }
    T& Get() const { return *mObject; }

private:
    std::unique_ptr<T> mObject;
};

class CProfileKit
{
public:
    // In a new folder below the system's temporary folder, or below iBase.
    explicit CProfileKit(const std::string& iBase = std::string()) : mDir(iBase)
    {
        std::filesystem::create_directories(Personal());
        mPersonal = std::make_unique<CFileSystemSource>(ToWide(Personal()));
    }
    ~CProfileKit() { Stop(); }
    CProfileKit(const CProfileKit&) = delete;
    CProfileKit& operator=(const CProfileKit&) = delete;

    // A new manager on the personal folder, initialised.
    bool Start()
    {
        Stop();
        mManager = std::make_unique<CProfileMan>(mPersonal.get());
        CProfileMan::SetInstance(mManager.get());
        return mManager->Init();
    }
    // Ends the manager as shutdown does.
    void Stop()
    {
        mManager.reset();
        CProfileMan::SetInstance(nullptr);
    }
    bool Restart() { return Start(); }

    CProfileMan* operator->() const { return mManager.get(); }
    CProfileMan& Get() const { return *mManager; }
    CProfile& Profile(const std::u16string& iName) const
    {
        CProfile* profile = mManager->FindByDisplayName(iName);
        if (!profile)
            throw std::runtime_error("no profile " + ToNarrow(iName));
        return *profile;
    }

    std::string Root() const { return mDir.Path(); }
    std::string Personal() const { return mDir / "personal"; }
    std::string Profiles() const { return Personal() + "/Profiles"; }
    std::string At(const std::string& iRelative) const { return Profiles() + "/" + iRelative; }
    bool Exists(const std::string& iRelative) const { return std::filesystem::exists(At(iRelative)); }
    // The bytes of a file below "Profiles"; "<missing>" when there is none.
    std::string Read(const std::string& iRelative) const
    {
        std::ifstream file(At(iRelative), std::ios::binary);
        if (!file)
            return "<missing>";
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    void Write(const std::string& iRelative, const std::string& iBytes) const
    {
        mDir.Write("personal/Profiles/" + iRelative, iBytes);
    }
    void MakeFolder(const std::string& iRelative) const
    {
        std::filesystem::create_directories(At(iRelative));
    }
    // The names of the folders in "Profiles", sorted.
    std::vector<std::string> Folders() const { return Entries(Profiles(), true); }
    // Every path below iFolder (folders and files), relative to it, sorted.
    static std::vector<std::string> Tree(const std::string& iFolder)
    {
        std::vector<std::string> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(iFolder))
            paths.push_back(std::filesystem::relative(entry.path(), iFolder).string());
        std::sort(paths.begin(), paths.end());
        return paths;
    }

    // "profiles.bin" and "data.bin" as the manager writes them.
    static std::string ListBytes(const std::vector<CProfileMan::CEntry>& iEntries,
                                 const std::u16string& iCurrent)
    {
        return Bytes(*CProfileMan::WriteProfileList(iEntries, iCurrent));
    }
    static std::string ValuesBytes(const std::vector<std::pair<std::string, std::string>>& iPairs)
    {
        CProfileValues values;
        for (const auto& [key, value] : iPairs)
            values.Set(key, value);
        return Bytes(*values.Write());
    }
    // Bytes written by the manager, changed by a test, with their check made anew to match.
    static std::string Resealed(const std::string& iBytes)
    {
        const std::string fields = iBytes.substr(0, iBytes.size() - CFileChecksum::kSize);
        CMemoryStream stream(1024, fields.data(), static_cast<uint32_t>(fields.size()));
        stream.Seek(0, 2);
        CFileChecksum::Append(stream);
        return Bytes(stream);
    }
    static std::string Bytes(const CMemoryStream& iStream)
    {
        return std::string(reinterpret_cast<const char*>(iStream.GetData()), iStream.GetSize());
    }
    // The pairs of a "data.bin", in order, with whether it read whole.
    static std::pair<bool, std::vector<std::pair<std::string, std::string>>>
    ReadValues(const std::string& iBytes)
    {
        CMemoryStream stream(1024, iBytes.data(), static_cast<uint32_t>(iBytes.size()));
        CProfileValues values;
        bool whole = values.Read(stream);
        return {whole, {values.GetPairs().begin(), values.GetPairs().end()}};
    }
    // The display names a "profiles.bin" lists, then its current name last.
    static std::vector<std::string> ReadList(const std::string& iBytes)
    {
        CMemoryStream stream(1024, iBytes.data(), static_cast<uint32_t>(iBytes.size()));
        std::vector<CProfileMan::CEntry> entries;
        std::u16string current;
        std::vector<std::string> names;
        if (!CProfileMan::ReadProfileList(stream, entries, current))
            return {"<damaged>"};
        for (const CProfileMan::CEntry& entry : entries)
            names.push_back(ToNarrow(entry.dirName) + "=" + ToNarrow(entry.displayName));
        names.push_back("current=" + ToNarrow(current));
        return names;
    }

private:
    static std::vector<std::string> Entries(const std::string& iFolder, bool iFolders)
    {
        std::vector<std::string> names;
        if (!std::filesystem::is_directory(iFolder))
            return names;
        for (const auto& entry : std::filesystem::directory_iterator(iFolder))
            if (entry.is_directory() == iFolders)
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    CTempDir mDir;
    std::unique_ptr<CFileSystemSource> mPersonal;
    std::unique_ptr<CProfileMan> mManager;
};

} // namespace Engine::Test
