// Decoding a 2048 × 2048 picture through the picture loader into a BGRA bitmap, beside the floor: the
// same bytes decoded by the library alone into a plain buffer (libspng for PNG as RGBA, libjpeg-turbo for
// JPEG with the loader's settings), in the same run. Prints each pair's ratio at the end.
#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <map>
#include <memory>
#include <spng.h>
#include <string>
#include <vector>

#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

using namespace Engine;

namespace
{

// The floors size their buffers from this constant, 2048 * 2048 * 4 = 16777216 bytes, so it must
// stay the side of the encoded picture too.
constexpr int32_t kSide = 2048;

// Smooth areas, edges and some noise: neither trivially compressible nor random.
CBitmap MakePicture()
{
    CBitmap picture(kSide, kSide);
    // A fixed seed gives the same picture, and so the same files, in each run. The unsigned
    // arithmetic wraps by definition.
    uint32_t noise = 12345;
    for (int32_t y = 0; y < kSide; ++y)
        for (int32_t x = 0; x < kSide; ++x)
        {
            noise = noise * 1103515245u + 12345u;
            // The top four bits give a grain of 0 to 15.
            uint32_t grain = noise >> 28;
            uint32_t red = uint32_t(x / 8 + grain) & 0xFF, green = uint32_t(y / 8) & 0xFF;
            // A checkerboard of 64-pixel squares: blue is 0 or 200 plus the grain, at most 215, so
            // it needs no mask. Alpha stays between 128 and 255; at x = y = 1024 it is 255 -
            // 1048576 / 16384 = 191.
            uint32_t blue = ((x / 64 + y / 64) % 2) * 200 + grain,
                     alpha = 255 - uint32_t(x * y / 16384 & 0x7F);
            picture.SetColor(x, y, alpha << 24 | red << 16 | green << 8 | blue);
        }
    return picture;
}

// Encodes each type once, on the first request, and keeps it until the program ends. Callers ask
// before their timed loop, so encoding is not measured and the loader and its floor decode
// identical bytes.
const CMemoryStream& File(CPictureLoader::PictureType iType)
{
    static std::map<int, std::unique_ptr<CMemoryStream>> files;
    std::unique_ptr<CMemoryStream>& file = files[iType];
    if (!file)
        file = CPictureLoader().SavePicture(MakePicture(), iType);
    return *file;
}

void Loader(benchmark::State& ioState, CPictureLoader::PictureType iType)
{
    CPictureLoader loader;
    const CMemoryStream& file = File(iType);
    for (auto _ : ioState)
    {
        // A new stream for each pass, so that each decode starts at the beginning of the file.
        CMemoryStream stream(1024, file.GetData(), file.GetSize());
        // The loader hands out a new bitmap each time, so its allocation is part of the measured
        // time, while the floors reuse one buffer.
        std::unique_ptr<CBitmap> bitmap = loader.LoadPicture(stream);
        if (!bitmap)
        {
            ioState.SkipWithError("the picture did not decode");
            return;
        }
        benchmark::DoNotOptimize(bitmap->GetData());
    }
    ioState.counters["file_bytes"] = double(file.GetSize());
}

void PngLoader(benchmark::State& ioState)
{
    Loader(ioState, CPictureLoader::Png);
}

void JpegLoader(benchmark::State& ioState)
{
    Loader(ioState, CPictureLoader::Jpeg);
}

// The copy of the file the loader's benchmark makes is part of the floor too, so both do the same work.
void PngFloor(benchmark::State& ioState)
{
    const CMemoryStream& file = File(CPictureLoader::Png);
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
    for (auto _ : ioState)
    {
        CMemoryStream stream(1024, file.GetData(), file.GetSize());
        // A context serves one decode, so each pass makes its own. It is freed before the error
        // check, so the early return does not leak it.
        spng_ctx* context = spng_ctx_new(0);
        spng_set_png_buffer(context, stream.GetData(), stream.GetSize());
        int error =
            spng_decode_image(context, pixels.data(), pixels.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
        spng_ctx_free(context);
        if (error != 0)
        {
            ioState.SkipWithError(spng_strerror(error));
            return;
        }
        benchmark::DoNotOptimize(pixels.data());
    }
}

// Lives outside DecodeJpegPlainly's frame, because locals changed after setjmp have no reliable
// value after a longjmp. Keeping it between passes also means that the pixels are allocated once.
struct CJpegFloorJob
{
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::vector<uint8_t> pixels = std::vector<uint8_t>(size_t(kSide) * kSide * 4);
};

// Global because the error callback is a lambda without captures and has no other way to reach it
// here. Only one decode may run at a time.
std::jmp_buf gJpegJump;

bool DecodeJpegPlainly(CJpegFloorJob& ioJob, const CMemoryStream& iFile)
{
    jpeg_decompress_struct& info = ioJob.info;
    // The error handler must be in place before jpeg_create_decompress, which can itself report an
    // error.
    info.err = jpeg_std_error(&ioJob.errors);
    // libjpeg's own error_exit ends the process, and a replacement must not return to the library.
    // The jump goes back to the setjmp below, which then yields 1 and takes the failure branch.
    ioJob.errors.error_exit = [](j_common_ptr) { std::longjmp(gJpegJump, 1); };
    if (setjmp(gJpegJump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, iFile.GetData(), iFile.GetSize());
    jpeg_read_header(&info, TRUE);
    // These settings belong between the two calls: jpeg_read_header fills in defaults that would
    // overwrite them, and jpeg_start_decompress already acts on them. They have to follow the
    // loader's settings for the ratio to mean anything.
    info.out_color_space = JCS_EXT_BGRA;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = &ioJob.pixels[size_t(info.output_scanline) * info.output_width * 4];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

void JpegFloor(benchmark::State& ioState)
{
    const CMemoryStream& file = File(CPictureLoader::Jpeg);
    auto job = std::make_unique<CJpegFloorJob>();
    for (auto _ : ioState)
    {
        CMemoryStream stream(1024, file.GetData(), file.GetSize());
        if (!DecodeJpegPlainly(*job, stream))
        {
            ioState.SkipWithError("the picture did not decode");
            return;
        }
        benchmark::DoNotOptimize(job->pixels.data());
    }
}

// Remembers each benchmark's time per iteration, for the ratios printed after the table.
class CRatioReporter : public benchmark::ConsoleReporter
{
public:
    CRatioReporter() : ConsoleReporter(OO_Tabular) {}
    // Prints the usual table through the base class, then stores the times by full benchmark name.
    // Failed runs are left out, so no ratio is built on them.
    void ReportRuns(const std::vector<Run>& iRuns) override
    {
        ConsoleReporter::ReportRuns(iRuns);
        for (const Run& run : iRuns)
            if (!run.error_occurred)
                mTimes[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    // Prints nothing when either time is missing, for example after a filter or a failed decode.
    // The ratio has no unit because all four benchmarks report in milliseconds.
    void PrintRatio(const char* iName, const char* iFloor) const
    {
        auto measured = mTimes.find(iName), floor = mTimes.find(iFloor);
        if (measured != mTimes.end() && floor != mTimes.end() && floor->second > 0)
            std::printf("%s / %s: %.2f\n", iName, iFloor, measured->second / floor->second);
    }

private:
    std::map<std::string, double> mTimes;
};

} // namespace

// UseRealTime adds "/real_time" to the reported name, and main looks the times up under that
// longer name.
BENCHMARK(PngLoader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PngFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(JpegLoader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(JpegFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int iArgc, char** iArgv)
{
    benchmark::Initialize(&iArgc, iArgv);
    CRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio("PngLoader/real_time", "PngFloor/real_time");
    reporter.PrintRatio("JpegLoader/real_time", "JpegFloor/real_time");
    benchmark::Shutdown();
    return 0;
}
