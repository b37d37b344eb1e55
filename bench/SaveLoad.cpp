// Saving and loading a whole game: a location of 2,000 sprites and about 1 MB of Lua data, in the real
// application run headless, saved to the current profile's folder and loaded back through the saved-state
// manager (the file checked whole, the game's snapshot taken for a rollback, every block restored).
// Beside each, the floor: the same file's bytes written through the same safe write (temporary file,
// flush, rename), and read back whole. Prints the times, the file's size and the ratios.
//
//   build-rel/bench/bench_SaveLoad      (a Release build with -DQM_BENCH=ON)
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "BenchKit.h"
#include "GameFolder.h"
#include "app/Application.h"
#include "game/LevelMan.h"
#include "game/Profile.h"
#include "game/ProfileMan.h"
#include "game/SaveMan.h"
#include "sound/SoundMan.h"
#include "storage/FileSystemSource.h"
#include "storage/MemoryStream.h"

using namespace Engine;

namespace
{

constexpr int kSprites = 2000;

std::map<std::string, double> gSeconds;
uint32_t gFileSize = 0;

bool WriteGame(const Bench::CGameFolder& iFolder)
{
    if (iFolder.Path().empty())
        return false;
    iFolder.Write("Assets/Animations/Animations.xml", "<LIBRARY><ANIMATIONS/></LIBRARY>");
    iFolder.Write("config.xml", "<QUILLMERE><CONFIG title='Bench' show_console='0'/>"
                                "<SETTINGS fullscreen='0' xres='1024' yres='768'/></QUILLMERE>");
    std::string sprites;
    for (int i = 0; i < kSprites; ++i)
        sprites += "<SPRITE name='s" + std::to_string(i) + "' position='" +
                   std::to_string(i * 37 % 1000 + 12) + ";" + std::to_string(i * 53 % 744 + 12) +
                   "' size='24;24' default_color='" + std::to_string(i % 256) + ";128;64;255'/>";
    iFolder.Write("Assets/Locations/field/location.xml",
                  "<PACK><LOCATION name='field' size='1024;768' pivot='-512;-384'><LAYER name='layer'>" +
                      sprites + "</LAYER></LOCATION></PACK>");
    // About 1 MB of script data: records with numbers, short texts and shared references.
    iFolder.Write("Assets/Application/Scripts/data.lua",
                  "if not profile.exists('bench') then profile.create('bench') end\n"
                  "profile.setCurrent('bench')\n"
                  "records = {}\n"
                  "for i = 1, 8000 do records[i] = { id = i, x = i * 0.5, name = string.rep('r', 80) .. i,"
                  " tags = { 'a' .. i % 7, 'b' .. i % 11 } } end\n"
                  "for i = 2, 8000 do records[i].previous = records[i - 1] end\n");
    iFolder.Write("Assets/Application/Application.xml",
                  "<APPLICATION><SCRIPTS><SCRIPT name='data.lua'/></SCRIPTS></APPLICATION>");
    return true;
}

// The application with its location current, or none (and the benchmark skipped).
std::unique_ptr<CApplication> StartAndSettle(benchmark::State& ioState, const Bench::CGameFolder& iFolder)
{
    std::unique_ptr<CApplication> game = Bench::StartGame(ioState, iFolder);
    if (!game)
        return nullptr;
    for (int frame = 0; frame < 10 && !(CLevelMan::Instance() && CLevelMan::Instance()->GetCurrentPack());
         ++frame)
        game->Frame();
    game->Frame();
    CProfileMan* profiles = CProfileMan::Instance();
    if (!Bench::Started(ioState, profiles && profiles->GetCurrent() && CSaveMan::Instance(),
                        "no current profile"))
        return nullptr;
    // The fade-out before a load is for the player's ears; it is not part of the work measured.
    CSoundMan::Instance()->SetStateFadeDuration(0.0f);
    return game;
}

double Time(CSaveMan& iSaves, bool iLoad)
{
    auto start = std::chrono::steady_clock::now();
    if (iLoad)
        iSaves.RequestLoad("bench");
    else
        iSaves.RequestSave("bench");
    iSaves.Update();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SaveAndLoad(benchmark::State& ioState)
{
    Bench::CGameFolder folder;
    if (!Bench::Started(ioState, WriteGame(folder), "could not write the game"))
        return;
    std::unique_ptr<CApplication> game = StartAndSettle(ioState, folder);
    if (!game)
        return;
    CSaveMan& saves = *CSaveMan::Instance();
    CFileSystemSource& profileFolder = *CProfileMan::Instance()->GetCurrent()->GetSource();
    double save = 0.0, load = 0.0, write = 0.0, read = 0.0;
    for (auto _ : ioState)
    {
        save += Time(saves, false);
        load += Time(saves, true);
        std::unique_ptr<CMemoryStream> bytes = profileFolder.Open(u"bench.sav");
        if (!Bench::Started(ioState, bytes != nullptr, "the save was not written"))
            return;
        gFileSize = bytes->GetSize();
        auto start = std::chrono::steady_clock::now();
        profileFolder.SaveFile(u"", u"floor.sav", bytes.get());
        auto written = std::chrono::steady_clock::now();
        std::unique_ptr<CMemoryStream> again = profileFolder.Open(u"floor.sav");
        benchmark::DoNotOptimize(again);
        auto done = std::chrono::steady_clock::now();
        write += std::chrono::duration<double>(written - start).count();
        read += std::chrono::duration<double>(done - written).count();
        ioState.SetIterationTime(std::chrono::duration<double>(done - start).count());
    }
    const double runs = Bench::CBenchKit::Frames(ioState);
    gSeconds["save"] = save / runs;
    gSeconds["load"] = load / runs;
    gSeconds["write"] = write / runs;
    gSeconds["read"] = read / runs;
}

} // namespace

BENCHMARK(SaveAndLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (gSeconds.count("save") && gSeconds["write"] > 0 && gSeconds["read"] > 0)
        std::printf("%d objects and about 1 MB of Lua data, a %.2f MB file: save %.1f ms (the bytes written "
                    "alone %.1f ms: %.1f times), load %.1f ms (the bytes read alone %.1f ms: %.1f times)\n",
                    kSprites, gFileSize / 1048576.0, gSeconds["save"] * 1e3, gSeconds["write"] * 1e3,
                    gSeconds["save"] / gSeconds["write"], gSeconds["load"] * 1e3, gSeconds["read"] * 1e3,
                    gSeconds["load"] / gSeconds["read"]);
    return 0;
}
