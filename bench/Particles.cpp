// Particle systems: 100 emitters, each with about 500 live particles, advanced and drawn every frame
// through the engine's particle system objects, beside the floor: the same number of quads written into
// one vertex buffer and drawn with one call. Prints milliseconds per frame of both, their ratio, and the
// engine's draw calls per frame (one per particle type and emitter, never one per particle).

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "EffectWriter.h"
#include "PlainQuads.h"
#include "app/SteppedClock.h"
#include "app/TimeMan.h"
#include "particles/ParticleSystem.h"
#include "resources/PictureLoader.h"
#include "resources/ResourceMan.h"
#include "storage/FileSystemSource.h"

using namespace Engine;

namespace
{

// The two counts multiply to the floor's 50000 quads. The benchmark names and the printed summary
// in main spell out 100, 500 and 50000 as text, so they must be changed together with these
// constants.
constexpr int kEmitters = 100;
constexpr int kParticlesEach = 500;
constexpr int kFrames = 200;
constexpr uint32_t kFrameMilliseconds = 16;

// Average seconds per frame, under "engine" and "floor". A benchmark that is filtered out or
// returns early leaves no entry, which is how main knows that there is nothing to compare.
std::map<std::string, double> gFrameSeconds;
// Filled by EngineFrames only. Besides the draw calls under "engine", it carries the live particle
// count to main under "particles".
std::map<std::string, double> gDrawCalls;

CBitmap MakePicture()
{
    CBitmap picture(8, 8);
    // The top byte is alpha: 0xC0 is 192 of 255, so the white is about 75 percent opaque and
    // overlapping quads have to be blended.
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            picture.SetColor(x, y, 0xC0FFFFFF);
    return picture;
}

// One emitter that keeps kParticlesEach alive: a steady rate over a two-second life, in every direction.
std::string MakeEffect()
{
    std::unique_ptr<CMemoryStream> png =
        CPictureLoader::Instance()->SavePicture(MakePicture(), CPictureLoader::Png);
    // The length is passed along because PNG data contains zero bytes, and a string built from the
    // pointer alone would end at the first one.
    auto picture = std::make_shared<ParticleFx::CPicture>(
        std::string(reinterpret_cast<const char*>(png->GetData()), png->GetSize()), 8, 8);
    auto type = std::make_shared<ParticleFx::CParticleTypeDesc>();
    type->name = "dot";
    type->lifetime = 2000;
    // 500 / 2 = 250 new particles per second. With a life of 2000 ms, 250 * 2 = 500 are alive once
    // births and deaths balance.
    type->rate = kParticlesEach / 2.0f;
    // 1000 is twice the expected crowd, so the rate and the lifetime set the count, not this
    // limit.
    type->maxParticles = kParticlesEach * 2;
    type->spread = 360;
    type->size = ParticleFx::CCurve(8);
    type->speed = ParticleFx::CCurve(30);
    type->frames.push_back(picture);
    auto emitter = std::make_shared<ParticleFx::CEmitterDesc>();
    emitter->name = "swarm";
    emitter->duration = 4000;
    // The warm-up takes 160 * 16 = 2560 ms and the measured frames another 200 * 16 = 3200 ms. The
    // 4000 ms run therefore ends in the middle of the measurement, and without the repeat the
    // crowd would thin out there.
    emitter->loopMode = MAGIC_LOOP_REPEAT;
    emitter->types.push_back(type);
    ParticleFx::CFolderDesc root;
    root.emitters.push_back(emitter);
    return ParticleFx::CEffectWriter::Write(root);
}

// The managers the particle systems reach, over an assets folder holding the effect.
class CParticleScene
{
public:
    // Each early return leaves mReady false, which EngineFrames checks before it uses the scene.
    // The managers go in before the systems, because the systems work through them.
    CParticleScene()
    {
        if (!mKit.IsReady())
            return;
        Bench::Install(mLoader, std::make_unique<CPictureLoader>());
        // Time moves in steps of 16 ms instead of following the wall clock, so the particles go
        // through the same simulated time however long a frame takes to draw.
        Bench::Install(mTime,
                       std::make_unique<CTimeMan>(std::make_unique<CSteppedClock>(kFrameMilliseconds)));
        mTime->Reset();
        // The process id keeps two runs at the same time from writing to, or deleting, each
        // other's folder.
        mFolder =
            std::filesystem::temp_directory_path() / ("quillmere-particles-" + std::to_string(::getpid()));
        std::filesystem::create_directories(mFolder);
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the resource manager's Init below.
        std::ofstream(mFolder / "swarm.effect", std::ios::binary) << MakeEffect();
        std::ofstream(mFolder / "particles.xml")
            << "<PARTICLES><EFFECT ID='swarm' path='swarm.effect'/></PARTICLES>";
        const std::string root = mFolder.string();
        mSource = std::make_unique<CFileSystemSource>(std::u16string(root.begin(), root.end()));
        // The manager gets plain pointers to the source, which mSource still owns. The source must
        // therefore outlive the manager.
        Bench::Install(mResources, std::make_unique<CResourceMan>(mSource.get(), mSource.get(),
                                                                  CResourceMan::GetStandardRegistries()));
        if (!mResources->Init())
            return;
        for (int i = 0; i < kEmitters; ++i)
        {
            auto system = std::make_unique<CParticleSystem>("fx" + std::to_string(i));
            // A grid of ten columns and ten rows: system 37 stands at x = 60 + 7 * 100 = 760 and y
            // = 60 + 3 * 70 = 270. The last one, 99, is at 960, 690, still inside the 1024 × 768
            // area.
            system->mPosition.SetValue({60.0f + float(i % 10) * 100.0f, 60.0f + float(i / 10) * 70.0f});
            system->mParticleSystem.SetValue("swarm");
            system->mEmitter.SetValue("swarm");
            // The object's settings go to its emitter: it repeats its runs.
            system->mLoop.SetValue(MAGIC_LOOP_REPEAT);
            system->Start();
            mSystems.push_back(std::move(system));
        }
        // The first system answers for them all, since they differ only in name and position.
        // front() needs kEmitters to be at least 1.
        mReady = mSystems.front()->GetEmitterInstance() != nullptr;

        // Two and a half seconds, so that every emitter holds its full crowd.
        for (int frame = 0; frame < 160; ++frame)
            Advance();
    }
    ~CParticleScene()
    {
        // The reverse of the construction order: the systems go while the managers are still
        // installed, and the resource manager goes before the source it points to.
        mSystems.clear();
        Bench::Uninstall(mResources);
        mSource.reset();
        Bench::Uninstall(mTime);
        Bench::Uninstall(mLoader);
        // The overload with an error code reports failure without throwing a filesystem error,
        // which must not leave a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    bool IsReady() const { return mReady; }
    Bench::CBenchKit& Kit() { return mKit; }

    // Particles alive over all emitters, as the library hands them out for drawing.
    int LiveParticles() const
    {
        int count = 0;
        for (const auto& system : mSystems)
            count += system->GetLiveParticleCount();
        return count;
    }

    // The clock ticks once, before the updates, so that all the systems see the same new time
    // within a frame.
    void Advance()
    {
        mTime->Tick();
        for (auto& system : mSystems)
            system->Update();
    }
    void Draw()
    {
        for (auto& system : mSystems)
            system->Draw();
        // Quads may still be waiting in the renderer's batch after the last system; this sends
        // them while the frame is still open.
        mKit.Renderer().FlushBatch();
    }

private:
    // Declared first and so destroyed last, after the destructor's body has released everything
    // that was built on top of it.
    Bench::CBenchKit mKit;
    std::unique_ptr<CPictureLoader> mLoader;
    std::unique_ptr<CTimeMan> mTime;
    std::filesystem::path mFolder;
    std::unique_ptr<CFileSystemSource> mSource;
    std::unique_ptr<CResourceMan> mResources;
    std::vector<std::unique_ptr<CParticleSystem>> mSystems;
    bool mReady = false;
};

// Times whole frames by hand: update, draw, end of frame and the wait for the GPU. Building and
// warming up the scene happens before the loop and is not counted.
void EngineFrames(benchmark::State& ioState)
{
    CParticleScene scene;
    if (!Bench::Started(ioState, scene.IsReady(), "no OpenGL renderer or no effect"))
        return;
    scene.Kit().CountDrawCalls();
    double total = 0.0;
    for (auto _ : ioState)
    {
        auto start = std::chrono::steady_clock::now();
        scene.Kit().BeginFrame();
        scene.Advance();
        scene.Draw();
        scene.Kit().EndFrame();
        // OpenGL calls may return before the work is done. Waiting here puts the GPU's share into
        // this frame's time instead of a later one's.
        glFinish();
        double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ioState.SetIterationTime(frame);
        total += frame;
    }
    gFrameSeconds["engine"] = total / Bench::CBenchKit::Frames(ioState);
    gDrawCalls["engine"] = scene.Kit().DrawCallsPerFrame(ioState);
    gDrawCalls["particles"] = scene.LiveParticles();
    ioState.counters["draw_calls"] = gDrawCalls["engine"];
}

void PlainFrames(benchmark::State& ioState)
{
    Bench::CBenchKit kit;
    if (!Bench::Started(ioState, kit.IsReady(), "no OpenGL renderer"))
        return;
    const int quads = kEmitters * kParticlesEach;
    Bench::CPlainQuads plain(MakePicture(), quads);
    if (!Bench::Started(ioState, plain.IsReady(), "plain shader did not link"))
        return;
    double total = 0.0;
    float time = 0.0f;
    for (auto _ : ioState)
    {
        auto start = std::chrono::steady_clock::now();
        plain.Draw(
            kit,
            [time](int iQuad, float& oX, float& oY)
            {
                // Each particle drifts out from its emitter, as the engine's do.
                const int emitter = iQuad / kParticlesEach;
                // 500 steps of 0.0126 come to 6.3, about one full turn, so each emitter's quads
                // spread evenly in all directions.
                const float angle = float(iQuad % kParticlesEach) * 0.0126f;
                // 30 units per second for two seconds gives the 60 at which the distance wraps to
                // zero. The remainder by 61 staggers the start: quad 1234 belongs to emitter 2 and
                // begins at 1234 % 61 = 14.
                const float reach = std::fmod(time * 30.0f + float(iQuad % 61), 60.0f);
                oX = 60.0f + float(emitter % 10) * 100.0f + std::cos(angle) * reach;
                oY = 60.0f + float(emitter / 10) * 70.0f + std::sin(angle) * reach;
            },
            8.0f);
        glFinish();
        double frame = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ioState.SetIterationTime(frame);
        total += frame;
        // The same 16 ms step as kFrameMilliseconds, in seconds.
        time += 0.016f;
    }
    gFrameSeconds["floor"] = total / Bench::CBenchKit::Frames(ioState);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::RegisterBenchmark("Engine/100 emitters x 500 particles", &EngineFrames)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kFrames);
    benchmark::RegisterBenchmark("Floor/50000 quads", &PlainFrames)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(kFrames);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // count comes first because operator[] would insert a missing key. If a filter left out one of
    // the two benchmarks, no summary is printed, and the last test keeps the ratio from dividing
    // by zero.
    if (gFrameSeconds.count("engine") && gFrameSeconds.count("floor") && gFrameSeconds["floor"] > 0)
        std::printf(
            "100 emitters x 500 particles (%.0f live): engine %.2f ms per frame with %.0f draw calls, floor "
            "%.2f ms with 1: %.2f times the floor\n",
            gDrawCalls["particles"], gFrameSeconds["engine"] * 1e3, gDrawCalls["engine"],
            gFrameSeconds["floor"] * 1e3, gFrameSeconds["engine"] / gFrameSeconds["floor"]);
    return 0;
}
