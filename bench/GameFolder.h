#pragma once
// A game folder that a benchmark writes into a fresh temporary folder and removes when it is done (kept,
// and named, with QM_BENCH_KEEP=1, to look at with quillmere --root PATH).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchKit.h"
#include "app/Application.h"
#include "platform/sdl/PlatformSDL.h"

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

// The real application, headless, on the folder's game, started with its location "field"; none (and the
// benchmark skipped) when it cannot start. The player's data stays inside the folder.
inline std::unique_ptr<CApplication> StartGame(benchmark::State& ioState, const CGameFolder& iFolder)
{
    setenv("XDG_DATA_HOME", (iFolder.Path() / "data").c_str(), 1);
    CPlatformSDL::SelectOffscreenVideo();
    std::unique_ptr<CPlatformSDL> platform = CPlatformSDL::Create(iFolder.Path().string(), true);
    if (!Started(ioState, platform != nullptr, "no platform"))
        return nullptr;
    auto application =
        std::make_unique<CApplication>(std::vector<std::string>{"location=field"}, std::move(platform));
    if (!Started(ioState, application->Init(), "the game did not start"))
        return nullptr;
    return application;
}

} // namespace Engine::Bench
