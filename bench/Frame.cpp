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
// Each benchmark runs eight times, the runs of all of them shuffled together, and the best run of each
// counts: a neighbour's burst on a shared machine then slows one run of one side, not the ratio. Each run
// has a GL context of its own, and with llvmpipe a context draws the same frames either fast or about a
// third slower (its triangle binning takes twice as long), for the engine and the floor alike; with
// eight runs each side almost always has a fast one, so the best runs compare like with like.
//
//   build/bench/bench_Frame            (a Release build: cmake -DCMAKE_BUILD_TYPE=Release)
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

constexpr int kRuns = 8;

// The best run of each: wall time per frame, and this thread's processor time per frame (the engine's
// and Lua's own work, without what the rasteriser's threads do).
std::map<std::string, double> gFrameSeconds;
std::map<std::string, double> gFrameCpuSeconds;

void Keep(std::map<std::string, double>& ioBest, const std::string& iName, double iSeconds)
{
    auto found = ioBest.find(iName);
    if (found == ioBest.end() || iSeconds < found->second)
        ioBest[iName] = iSeconds;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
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

// Runs the generated game in the real application: the warm-up, then one benchmark iteration per frame.
void EngineFrames(benchmark::State& ioState, const std::string& iName, int iCount, int iSide)
{
    Bench::CGameFolder folder;
    if (!Bench::Started(ioState, WriteGame(folder, iCount, iSide), "could not write the game"))
        return;
    std::unique_ptr<CApplication> game = Bench::StartGame(ioState, folder);
    if (!game)
        return;
    CApplication& application = *game;
    for (int i = 0; i < kWarmUpFrames; ++i)
        application.Frame();
    glFinish();
    CRenderDevice* device = CRenderer::Instance()->GetDevice();
    uint64_t drawCalls = device->GetDrawCallCount();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadSeconds();
    for (auto _ : ioState)
    {
        application.Frame();
        glFinish();
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Keep(gFrameSeconds, iName, seconds / Bench::CBenchKit::Frames(ioState));
    Keep(gFrameCpuSeconds, iName, (ThreadSeconds() - cpuStart) / Bench::CBenchKit::Frames(ioState));
    ioState.counters["draw_calls"] =
        double(device->GetDrawCallCount() - drawCalls) / Bench::CBenchKit::Frames(ioState);
    ioState.counters["objects"] = iCount;
}

// The floor: the same quads, moved on the CPU, one upload and one draw call; with iCount 0 an empty frame.
void PlainGLFrames(benchmark::State& ioState, const std::string& iName, int iCount, int iSide)
{
    Bench::CBenchKit kit;
    if (!Bench::Started(ioState, kit.IsReady(), "no OpenGL renderer"))
        return;
    Bench::CPlainQuads quads(MakePicture(), iCount);
    if (!Bench::Started(ioState, quads.IsReady(), "plain shader did not link"))
        return;
    float time = 0.0f;
    auto frame = [&]
    {
        time += 0.016f;
        quads.Draw(
            kit,
            [&](int iQuad, float& oX, float& oY)
            {
                int i = iQuad + 1;
                oX = BaseX(i) + 4.0f * std::sin(time + float(i)) - float(iSide) / 2.0f;
                oY = BaseY(i) + 4.0f * std::cos(time + float(i)) - float(iSide) / 2.0f;
            },
            float(iSide));
        glFinish();
    };
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    auto start = std::chrono::steady_clock::now();
    double cpuStart = ThreadSeconds();
    for (auto _ : ioState)
        frame();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Keep(gFrameSeconds, iName, seconds / Bench::CBenchKit::Frames(ioState));
    Keep(gFrameCpuSeconds, iName, (ThreadSeconds() - cpuStart) / Bench::CBenchKit::Frames(ioState));
    ioState.counters["draw_calls"] = iCount > 0 ? 1 : 0;
}

struct CGame
{
    const char* name;
    int count;
    int side;
};

const CGame kGames[] = {
    {"5000 sprites 32x32", 5000, 32}, {"20000 sprites 8x8", 20000, 8}, {"1000 on_update objects", 1000, 0}};

} // namespace

int main(int argc, char** argv)
{
    CHeapSettings::KeepFrameMemory();
    for (const CGame& game : kGames)
    {
        benchmark::RegisterBenchmark(
            ("Engine/" + std::string(game.name)).c_str(), [game](benchmark::State& ioState)
            { EngineFrames(ioState, std::string("engine ") + game.name, game.count, game.side); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(200)
            ->Repetitions(kRuns);
        benchmark::RegisterBenchmark(("Floor/" + std::string(game.name)).c_str(),
                                     [game](benchmark::State& ioState) {
                                         PlainGLFrames(ioState, std::string("floor ") + game.name,
                                                       game.side > 0 ? game.count : 0, game.side);
                                     })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(200)
            ->Repetitions(kRuns);
    }
    // The runs of every benchmark shuffled together unless the command line says otherwise.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    argc = int(arguments.size());
    argv = arguments.data();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const CGame& game : kGames)
    {
        std::string engine = std::string("engine ") + game.name, floor = std::string("floor ") + game.name;
        if (!gFrameSeconds.count(engine) || !gFrameSeconds.count(floor) || gFrameSeconds[floor] <= 0)
            continue;
        if (game.side > 0)
            std::printf(
                "%s: engine %.2f ms per frame, floor %.2f ms: %.2f times the floor (best of %d runs each)\n",
                game.name, gFrameSeconds[engine] * 1e3, gFrameSeconds[floor] * 1e3,
                gFrameSeconds[engine] / gFrameSeconds[floor], kRuns);
        else
            std::printf("%s: engine %.2f ms per frame (%.3f ms on this thread), empty frame %.2f ms (%.3f ms "
                        "on this thread): %.3f ms of engine and Lua time\n",
                        game.name, gFrameSeconds[engine] * 1e3, gFrameCpuSeconds[engine] * 1e3,
                        gFrameSeconds[floor] * 1e3, gFrameCpuSeconds[floor] * 1e3,
                        (gFrameCpuSeconds[engine] - gFrameCpuSeconds[floor]) * 1e3);
    }
    return 0;
}
