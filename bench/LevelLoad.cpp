// Loading a location of 2,000 sprites that show 100 different 256 × 256 PNG pictures, in the real
// application run headless: the application's first frame, in which the location is read, its objects
// made, its pictures decoded and uploaded and the frame drawn. Beside it, the floor: the same 100 files
// read and decoded by the picture loader alone. Prints both and their ratio.
//
//   build-rel/bench/bench_LevelLoad      (a Release build with -DQM_BENCH=ON)
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchKit.h"
#include "GameFolder.h"
#include "app/Application.h"
#include "game/LevelMan.h"
#include "platform/sdl/PlatformSDL.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

using namespace Engine;

namespace
{

// With these counts each picture is shared by 2,000 / 100 = 20 sprites, as WriteGame gives sprite
// i the picture i % kPictures.
constexpr int kPictures = 100;
constexpr int kSprites = 2000;
constexpr int32_t kSide = 256;

// Seconds per iteration under "location" and "decode". A benchmark stores its entry only after its
// loop has finished, so one that was skipped or filtered out leaves no key for main to find.
std::map<std::string, double> gSeconds;

// Picture i: its own mix of gradients and a little noise, so each compresses like a drawn picture.
CBitmap MakePicture(int iIndex)
{
    CBitmap picture(kSide, kSide);
    // The seed depends on the index alone, so a picture has the same pixels on every run and in
    // both benchmarks.
    uint32_t seed = 2166136261u ^ uint32_t(iIndex);
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
        {
            seed = seed * 1664525u + 1013904223u;
            // The noise, 0 to 7, comes from high bits of the seed, because the low bits of a
            // generator that wraps at 32 bits repeat after very few steps.
            uint32_t noise = (seed >> 28) & 0x7;
            // The masks wrap each gradient within its byte, so nothing spills into the
            // neighbouring channel: picture 10 at x = 200 with no noise gives 270 & 0xFF = 14.
            uint32_t r = (uint32_t(x + iIndex * 7) + noise) & 0xFF,
                     g = (uint32_t(y * 2 + iIndex) + noise) & 0xFF;
            uint32_t b = uint32_t((x ^ y) + iIndex * 13) & 0xFF;
            picture.SetColor(x, y, 0xFF000000u | r << 16 | g << 8 | b);
        }
    return picture;
}

std::string PictureName(int iIndex)
{
    return "Assets/Textures/p" + std::to_string(iIndex) + ".png";
}

// Fails when the temporary folder could not be made or a picture could not be saved. A picture's
// number ties together its file name, its texture ID and the sprites' default_texture, so the
// three must change together.
bool WriteGame(const Bench::CGameFolder& iFolder)
{
    if (iFolder.Path().empty())
        return false;
    iFolder.Write("Assets/Animations/Animations.xml", "<LIBRARY><ANIMATIONS/></LIBRARY>");
    iFolder.Write("config.xml", "<QUILLMERE><CONFIG title='Bench' start_location='field' show_console='0'/>"
                                "<SETTINGS fullscreen='0' xres='1024' yres='768'/></QUILLMERE>");
    std::string textures = "<TEXTURES>";
    // The pictures do not go through CGameFolder::Write, which makes parent folders itself, so
    // theirs has to exist before the first SavePng.
    std::filesystem::create_directories(iFolder.Path() / "Assets/Textures");
    for (int i = 0; i < kPictures; ++i)
    {
        textures +=
            "<TEXTURE ID='p" + std::to_string(i) + "' path='Textures/p" + std::to_string(i) + ".png'/>";
        if (!CPictureLoader().SavePng(MakePicture(i), iFolder.Path() / PictureName(i)))
            return false;
    }
    iFolder.Write("Assets/textures.xml", textures + "</TEXTURES>");
    std::string sprites;
    // The multipliers scatter the sprites without random numbers: sprite 30 is at x = 1110 % 1000
    // + 12 = 122 and y = 1590 % 744 + 12 = 114, and shows p30, as sprites 130 and 230 do.
    for (int i = 0; i < kSprites; ++i)
        sprites += "<SPRITE name='s" + std::to_string(i) + "' position='" +
                   std::to_string(i * 37 % 1000 + 12) + ";" + std::to_string(i * 53 % 744 + 12) +
                   "' size='24;24' default_texture='p" + std::to_string(i % kPictures) + "'/>";
    iFolder.Write("Assets/Locations/field/location.xml",
                  "<PACK><LOCATION name='field' size='1024;768' pivot='-512;-384'><LAYER name='layer'>" +
                      sprites + "</LAYER></LOCATION></PACK>");
    iFolder.Write("Assets/Application/Application.xml", "<APPLICATION/>");
    return true;
}

// The game is written once, but every iteration starts a new application, so the location is
// loaded anew each time. Starting and destroying the application both fall outside the measured
// span.
void LocationLoad(benchmark::State& ioState)
{
    Bench::CGameFolder folder;
    if (!Bench::Started(ioState, WriteGame(folder), "could not write the game"))
        return;
    double total = 0.0;
    for (auto _ : ioState)
    {
        std::unique_ptr<CApplication> game = Bench::StartGame(ioState, folder);
        if (!game)
            return;
        CApplication& application = *game;
        // The frames up to the first one drawn with the location: the logo task ends, the main task starts
        // and loads the location, then draws it.
        auto start = std::chrono::steady_clock::now();
        // The manager is tested before its pack because there may be no instance yet. The limit of
        // ten frames keeps a game that never loads its location from looping forever.
        for (int frame = 0; frame < 10 && !(CLevelMan::Instance() && CLevelMan::Instance()->GetCurrentPack());
             ++frame)
            application.Frame();
        application.Frame();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ioState.SetIterationTime(seconds);
        total += seconds;
    }
    gSeconds["location"] = total / Bench::CBenchKit::Frames(ioState);
}

// Writes the same game as LocationLoad but starts no application, so the time holds file reading
// and decoding without objects, uploads or drawing.
void PicturesDecoded(benchmark::State& ioState)
{
    Bench::CGameFolder folder;
    if (!Bench::Started(ioState, WriteGame(folder), "could not write the game"))
        return;
    CPictureLoader loader;
    double total = 0.0;
    for (auto _ : ioState)
    {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPictures; ++i)
        {
            std::ifstream file(folder.Path() / PictureName(i), std::ios::binary);
            // The extra parentheses around the first iterator keep this from being parsed as a
            // function declaration. The bytes are declared before the stream that reads them, so
            // they outlive it.
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            CMemoryStream stream(0, bytes.data(), uint32_t(bytes.size()));
            std::unique_ptr<CBitmap> picture = loader.LoadPicture(stream);
            // Nothing else uses the picture, so this keeps the compiler from discarding the
            // decoding.
            benchmark::DoNotOptimize(picture);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ioState.SetIterationTime(seconds);
        total += seconds;
    }
    gSeconds["decode"] = total / Bench::CBenchKit::Frames(ioState);
}

} // namespace

// UseManualTime makes the library report what SetIterationTime was given, not the whole loop body
// with its setup.
BENCHMARK(LocationLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(PicturesDecoded)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

int main(int argc, char** argv)
{
    // Initialize removes the library's own flags from argv, so whatever is left after it is
    // reported as unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Both keys are checked with count first, since operator[] would insert a zero for a missing
    // one. Times of 0.9 s and 0.3 s print as 900.0 ms, 300.0 ms and 3.00 times.
    if (gSeconds.count("location") && gSeconds.count("decode") && gSeconds["decode"] > 0)
        std::printf("%d sprites with %d pictures: location loaded and first frame %.1f ms, pictures decoded "
                    "alone %.1f ms: %.2f times the decoding\n",
                    kSprites, kPictures, gSeconds["location"] * 1e3, gSeconds["decode"] * 1e3,
                    gSeconds["location"] / gSeconds["decode"]);
    return 0;
}
