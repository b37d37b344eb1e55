#pragma once
// A game folder that a benchmark writes into a fresh temporary folder and removes when it is done (kept,
// and named, with QM_BENCH_KEEP=1, to look at with quillmere --root PATH).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace Engine::Bench
{

class CGameFolder
{
public:
    CGameFolder()
    {
        char pattern[] = "/tmp/qm-bench-XXXXXX";
        if (mkdtemp(pattern))
            mPath = pattern;
    }
    // QM_BENCH_KEEP=1 keeps the games to look at (quillmere --root PATH location=field).
    ~CGameFolder()
    {
        if (mPath.empty())
            return;
        if (std::getenv("QM_BENCH_KEEP"))
            std::printf("kept %s\n", mPath.c_str());
        else
            std::filesystem::remove_all(mPath);
    }
    void Write(const std::string& iName, const std::string& iText) const
    {
        std::filesystem::path path = mPath / std::filesystem::path(iName);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << iText;
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

} // namespace Engine::Bench
