// Whole-engine frames. Generated games run headless in the real application for a fixed number of frames
// after a warm-up: 5,000 moving 32 × 32 sprites and 20,000 moving 8 × 8 sprites (one texture, every
// sprite moved each frame by the application's on_update through object.setPosition), and 1,000 objects
// each with an on_update text. Beside each, in the same run, the floor: the smallest OpenGL 3.3 program
// that draws the same quads with the same texture and blending, moved on the CPU, in one buffer upload and
// one draw call per frame (for the on_update game, an empty frame). Prints milliseconds per frame of
// both and their ratio.
//
// The whole process, floor included, runs with the heap settings the game's executable starts with, so
// neither side pays for the system taking back and handing out again the driver's per-frame memory.
//
// The engine and its floor run side by side in one process, each in a window and GL context of its own,
// and take turns: a block of frames of one, then a block of the other, sixty rounds. The machine this runs
// on switches every few seconds between two speeds (in the slow one every thread's work takes up to
// twice as long, Mesa's triangle binning above all), so each round's two blocks see the same machine,
// and the ratio printed is the median of the rounds' ratios. Each side's fastest block, and the least
// processor time any of its blocks took on this thread (the engine's and Lua's own work plus Mesa's
// binning, without what the rasteriser's threads do) and on the process's other threads (the
// rasteriser's), are printed beside it.
//
// Each frame is waited for (glFinish) before the next starts, so that a block's time is its frames' own
// work, one after another. The game's own loop does not wait: with --pipelined, neither side does either,
// and the rasteriser's threads draw one frame while the main thread makes the next.
//
//   build/bench/bench_Frame [--pipelined]   (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <epoxy/gl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "FloorWindow.h"
#include "GameFolder.h"
#include "PlainQuads.h"
#include "app/Application.h"
#include "platform/posix/HeapSettings.h"
#include "platform/sdl/PlatformSDL.h"
#include "render/Renderer.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"

using namespace Engine;

namespace
{

constexpr int kWarmUpFrames = 20;
// Each round: kSettleFrames untimed and kBlockFrames timed frames of each side.
constexpr int kSettleFrames = 2;
constexpr int kBlockFrames = 10;
constexpr int kRounds = 60;
// --pipelined: frames are not waited for one by one; each block still waits for its last.
bool gPipelined = false;

double ClockSeconds(clockid_t iClock)
{
    timespec now{};
    clock_gettime(iClock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The texture every sprite shows: a soft-edged disc, so blending is on as it is in games.
CBitmap MakePicture()
{
    CBitmap picture(32, 32);
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
        {
            float dx = float(x) - 15.5f, dy = float(y) - 15.5f;
            float alpha = std::clamp(16.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            picture.SetColor(
                x, y, uint32_t(alpha * 255.0f) << 24 | uint32_t(x * 8) << 16 | uint32_t(y * 8) << 8 | 0x80u);
        }
    return picture;
}

// Where quad i (1-based, as the scripts count) is at time t: spread over the design area, each circling.
float BaseX(int iQuad)
{
    return float(iQuad * 37 % 1000) + 4.0f;
}
float BaseY(int iQuad)
{
    return float(iQuad * 53 % 744) + 4.0f;
}

// iCount sprites of iSide units moved each frame by the application's on_update; or, with iSide 0,
// iCount plain objects each with an on_update text and nothing drawn.
bool WriteGame(const Bench::CGameFolder& iFolder, int iCount, int iSide)
{
    if (iFolder.Path().empty())
        return false;
    iFolder.Write("Assets/Animations/Animations.xml", "<LIBRARY><ANIMATIONS/></LIBRARY>");
    iFolder.Write("config.xml", "<QUILLMERE><CONFIG title='Bench' start_location='field' show_console='0'/>"
                                "<SETTINGS fullscreen='0' xres='1024' yres='768'/></QUILLMERE>");
    iFolder.Write("Assets/textures.xml",
                  "<TEXTURES><TEXTURE ID='disc' path='Textures/disc.png'/></TEXTURES>");
    std::filesystem::create_directories(iFolder.Path() / "Assets/Textures");
    if (!CPictureLoader().SavePng(MakePicture(), iFolder.Path() / "Assets/Textures/disc.png"))
        return false;
    std::string objects;
    for (int i = 1; i <= iCount; ++i)
    {
        std::string name = std::string("s").append(std::to_string(i));
        if (iSide > 0)
            objects += "<SPRITE name='" + name + "' position='" + std::to_string(BaseX(i)) + ";" +
                       std::to_string(BaseY(i)) + "' size='" + std::to_string(iSide) + ";" +
                       std::to_string(iSide) + "' pivot='" + std::to_string(-iSide / 2.0) + ";" +
                       std::to_string(-iSide / 2.0) + "' default_texture='disc'/>";
        else
            objects += "<OBJECT name='" + name + "' on_update='updates = updates + 1'/>";
    }
    iFolder.Write("Assets/Locations/field/location.xml",
                  "<PACK><LOCATION name='field' size='1024;768' pivot='-512;-384'><LAYER name='layer'>" +
                      objects + "</LAYER></LOCATION></PACK>");
    // The same motion as the floor's, through the script library.
    std::string script = "updates = 0\nframes = 0\nlocal ids = nil\nlocal count = " + std::to_string(iCount) +
                         "\nlocal t = 0\n"
                         "function move()\n"
                         "  frames = frames + 1\n"
                         "  if " +
                         std::string(iSide > 0 ? "true" : "false") +
                         " then\n"
                         "    if not ids then\n"
                         "      ids = {}\n"
                         "      for i = 1, count do ids[i] = object.getIDByPath('field/layer/s' .. i) end\n"
                         "    end\n"
                         "    t = t + 0.016\n"
                         "    local sin, cos = math.sin, math.cos\n"
                         "    for i = 1, count do\n"
                         "      object.setPosition(ids[i], (i * 37 % 1000) + 4 + 4 * sin(t + i),"
                         " (i * 53 % 744) + 4 + 4 * cos(t + i))\n"
                         "    end\n"
                         "  end\n"
                         "end\n";
    iFolder.Write("Assets/Application/Scripts/move.lua", script);
    iFolder.Write(
        "Assets/Application/Application.xml",
        "<APPLICATION on_update='move()'><SCRIPTS><SCRIPT name='move.lua'/></SCRIPTS></APPLICATION>");
    return true;
}

// Milliseconds per frame of one side, and its thread's processor milliseconds per frame, for each block.
struct CBlocks
{
    std::vector<double> wall, cpu, others;
};

double Median(std::vector<double> iValues)
{
    if (iValues.empty())
        return 0.0;
    std::nth_element(iValues.begin(), iValues.begin() + iValues.size() / 2, iValues.end());
    return iValues[iValues.size() / 2];
}

double Fastest(const std::vector<double>& iValues)
{
    return iValues.empty() ? 0.0 : *std::min_element(iValues.begin(), iValues.end());
}

struct CGame
{
    const char* name;
    int count;
    int side;
};

// Each game's blocks: the engine's and the floor's, block i of each run next to each other.
std::map<std::string, std::pair<CBlocks, CBlocks>> gBlocks;

// Times kBlockFrames frames of iFrame after kSettleFrames untimed ones (the first frames after the other
// side's turn find the caches full of the other side's data).
template <class Frame> void TimeBlock(Frame iFrame, CBlocks& ioBlocks)
{
    for (int i = 0; i < kSettleFrames; ++i)
        iFrame();
    glFinish();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ClockSeconds(CLOCK_THREAD_CPUTIME_ID);
    double processStart = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID);
    for (int i = 0; i < kBlockFrames; ++i)
        iFrame();
    glFinish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    double cpu = ClockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
    double process = ClockSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    ioBlocks.wall.push_back(seconds * 1e3 / kBlockFrames);
    ioBlocks.cpu.push_back(cpu * 1e3 / kBlockFrames);
    ioBlocks.others.push_back((process - cpu) * 1e3 / kBlockFrames);
}

// The generated game in the real application and, in a window and GL context of its own in the same
// process, its floor: the same quads moved on the CPU, one upload and one draw call per frame (for the
// on_update game, an empty frame). Each benchmark iteration is one round: a block of frames of each side,
// the engine first in even rounds and the floor first in odd ones.
void PairedFrames(benchmark::State& ioState, const CGame& iGame)
{
    Bench::CGameFolder folder;
    if (!Bench::Started(ioState, WriteGame(folder, iGame.count, iGame.side), "could not write the game"))
        return;
    std::unique_ptr<CApplication> game = Bench::StartGame(ioState, folder);
    if (!game)
        return;
    CApplication& application = *game;
    Bench::CFloorWindow floorWindow(Bench::CBenchKit::kWidth, Bench::CBenchKit::kHeight);
    if (!Bench::Started(ioState, floorWindow.IsReady(), "no GL context for the floor"))
        return;
    Bench::CPlainQuads quads(MakePicture(), iGame.side > 0 ? iGame.count : 0);
    if (!Bench::Started(ioState, quads.IsReady(), "plain shader did not link"))
        return;
    // In doubles, as the script's numbers are: the floor's quads then stand where the engine's sprites do.
    double time = 0.0;
    const int side = iGame.side;
    auto floorFrame = [&]
    {
        time += 0.016;
        quads.DrawQuads(
            [&](int iQuad, float& oX, float& oY)
            {
                int i = iQuad + 1;
                oX = float(double(BaseX(i)) + 4.0 * std::sin(time + i)) - float(side) / 2.0f;
                oY = float(double(BaseY(i)) + 4.0 * std::cos(time + i)) - float(side) / 2.0f;
            },
            float(side));
        floorWindow.Present();
        if (!gPipelined)
            glFinish();
    };
    auto engineFrame = [&]
    {
        application.Frame();
        if (!gPipelined)
            glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        floorFrame();
    floorWindow.MakeOtherCurrent();
    for (int i = 0; i < kWarmUpFrames; ++i)
        engineFrame();
    CRenderDevice* device = CRenderer::Instance()->GetDevice();
    uint64_t drawCalls = device->GetDrawCallCount();
    auto& [engine, floor] = gBlocks[iGame.name];
    int round = 0;
    for (auto _ : ioState)
    {
        for (int turn = 0; turn < 2; ++turn)
            if ((turn == 0) == (round % 2 == 0))
            {
                floorWindow.MakeOtherCurrent();
                TimeBlock(engineFrame, engine);
            }
            else
            {
                floorWindow.MakeCurrent();
                TimeBlock(floorFrame, floor);
            }
        ++round;
    }
    // The floor's objects go in the floor's context; the application's context is current again after.
    floorWindow.MakeCurrent();
    ioState.counters["engine_draw_calls"] = double(device->GetDrawCallCount() - drawCalls) /
                                            double(std::max(1, round * (kBlockFrames + kSettleFrames)));
    ioState.counters["objects"] = iGame.count;
}

const CGame kGames[] = {
    {"5000 sprites 32x32", 5000, 32}, {"20000 sprites 8x8", 20000, 8}, {"1000 on_update objects", 1000, 0}};

} // namespace

int main(int argc, char** argv)
{
    CHeapSettings::KeepFrameMemory();
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == "--pipelined")
        {
            gPipelined = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    for (const CGame& game : kGames)
        benchmark::RegisterBenchmark(("Paired/" + std::string(game.name)).c_str(),
                                     [game](benchmark::State& ioState) { PairedFrames(ioState, game); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(kRounds);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const CGame& game : kGames)
    {
        auto found = gBlocks.find(game.name);
        if (found == gBlocks.end() || found->second.first.wall.empty())
            continue;
        const CBlocks& engine = found->second.first;
        const CBlocks& floor = found->second.second;
        size_t rounds = std::min(engine.wall.size(), floor.wall.size());
        std::vector<double> ratios, extra;
        for (size_t i = 0; i < rounds; ++i)
        {
            ratios.push_back(engine.wall[i] / floor.wall[i]);
            extra.push_back(engine.cpu[i] - floor.cpu[i]);
        }
        if (game.side > 0)
            std::printf("%s: engine %.2f ms per frame, floor %.2f ms: %.2f times the floor (median of %zu "
                        "rounds; fastest blocks %.2f and %.2f ms, on this thread %.2f and %.2f ms, on the "
                        "other threads %.2f and %.2f ms)\n",
                        game.name, Median(engine.wall), Median(floor.wall), Median(ratios), rounds,
                        Fastest(engine.wall), Fastest(floor.wall), Fastest(engine.cpu), Fastest(floor.cpu),
                        Fastest(engine.others), Fastest(floor.others));
        else
            std::printf("%s: engine %.2f ms per frame (%.3f ms on this thread), empty frame %.2f ms (%.3f ms "
                        "on this thread): %.3f ms of engine and Lua time (median of %zu rounds)\n",
                        game.name, Median(engine.wall), Median(engine.cpu), Median(floor.wall),
                        Median(floor.cpu), Median(extra), rounds);
    }
    return 0;
}
