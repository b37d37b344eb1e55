#pragma once
// A fresh folder for one test, removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <string>

namespace Engine::Test
{

class CTempDir
{
public:
    // Below the system's temporary folder, or below iBase when given.
    explicit CTempDir(const std::string& iBase = std::string())
    {
        std::filesystem::path base =
            iBase.empty() ? std::filesystem::temp_directory_path() : std::filesystem::path(iBase);
        std::string pattern = (base / "qm-test-XXXXXX").string();
        mPath = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~CTempDir()
    {
        std::error_code error;
        std::filesystem::permissions(mPath, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, error);
        std::filesystem::remove_all(mPath, error);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return mPath; }
    std::string operator/(const std::string& iName) const { return mPath + "/" + iName; }

    // Writes a file below the folder, making its folders.
    void Write(const std::string& iName, const std::string& iContent) const
    {
        std::filesystem::path path = std::filesystem::path(mPath) / iName;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << iContent;
    }

private:
    std::string mPath;
};

} // namespace Engine::Test
