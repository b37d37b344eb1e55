#include "resources/JpegCodec.h"

// jpeglib.h expects the standard types declared before it.
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jerror.h>
#include <jpeglib.h>

#include "resources/Bitmap.h"

namespace Engine
{

namespace
{
// The coefficient buffers of a progressive picture are the decoder's largest allocation; beyond this the
// library fails cleanly rather than asking for more.
constexpr long kMaxDecoderMemory = long(512) << 20;
// A Huffman-coded scan spends at least one bit on each 8 × 8 block, and no component is subsampled more
// than 4 × 4: a file cannot describe more pixels than this per byte.
constexpr uint64_t kMaxPixelsPerByte = 8 * 64 * 16;
constexpr int kQuality = 100;

// The library reports errors through these; a longjmp back to the call that started the work keeps a
// broken file from ending the process.
struct CErrorHandler
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr iInfo)
{
    std::longjmp(reinterpret_cast<CErrorHandler*>(iInfo->err)->jump, 1);
}

void OnMessage(j_common_ptr iInfo, int iLevel)
{
    // Entropy-coded data that ends early was cut short or damaged: refused like any other broken file.
    // Other warnings (a missing end marker, stray bytes between segments) leave a sound picture.
    if (iLevel < 0 && iInfo->err->msg_code == JWRN_HIT_MARKER)
        OnError(iInfo);
}

void OnOutput(j_common_ptr) {}

void InstallHandler(CErrorHandler& ioHandler)
{
    jpeg_std_error(&ioHandler.manager);
    ioHandler.manager.error_exit = OnError;
    ioHandler.manager.emit_message = OnMessage;
    ioHandler.manager.output_message = OnOutput;
}

// Everything a decode touches lives here, outside the function that calls setjmp, so that a longjmp
// skips no destructor and leaves no local in an indeterminate state.
struct CDecodeJob
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    int32_t maxSide = 0;
    bool headerOnly = false;
    jpeg_decompress_struct info{};
    CErrorHandler errors{};
    uint32_t width = 0, height = 0;
    std::unique_ptr<CBitmap> bitmap;
    std::vector<uint8_t> cmykRow;
};

// CMYK as the common writers store it, inverted (0 is full ink).
void CmykToBgra(const uint8_t* iCmyk, uint8_t* oBgra, uint32_t iWidth)
{
    for (uint32_t x = 0; x < iWidth; ++x, iCmyk += 4, oBgra += 4)
    {
        const unsigned k = iCmyk[3];
        oBgra[0] = uint8_t(iCmyk[2] * k / 255);
        oBgra[1] = uint8_t(iCmyk[1] * k / 255);
        oBgra[2] = uint8_t(iCmyk[0] * k / 255);
        oBgra[3] = 255;
    }
}

bool RunDecode(CDecodeJob& ioJob)
{
    jpeg_decompress_struct& info = ioJob.info;
    info.err = &ioJob.errors.manager;
    InstallHandler(ioJob.errors);
    if (setjmp(ioJob.errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&info, ioJob.data, static_cast<unsigned long>(ioJob.size));
    jpeg_read_header(&info, TRUE);
    ioJob.width = info.image_width;
    ioJob.height = info.image_height;
    if (ioJob.headerOnly)
    {
        jpeg_destroy_decompress(&info);
        return ioJob.width > 0 && ioJob.height > 0;
    }
    uint64_t maxPixels = info.arith_code ? UINT64_MAX : uint64_t(ioJob.size) * kMaxPixelsPerByte;
    if (!IPictureCodec::IsAllowedSize(ioJob.width, ioJob.height, ioJob.maxSide, maxPixels))
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    jpeg_start_decompress(&info);
    ioJob.bitmap = CBitmap::Create(int32_t(ioJob.width), int32_t(ioJob.height));
    if (!ioJob.bitmap || info.output_width != ioJob.width || info.output_height != ioJob.height ||
        info.output_components != 4)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (cmyk)
        ioJob.cmykRow.resize(size_t(ioJob.width) * 4);
    while (info.output_scanline < info.output_height)
    {
        uint32_t y = info.output_scanline;
        JSAMPROW row = cmyk ? ioJob.cmykRow.data() : ioJob.bitmap->GetPixel(0, int32_t(y));
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
        {
            jpeg_destroy_decompress(&info);
            return false;
        }
        if (cmyk)
            CmykToBgra(row, ioJob.bitmap->GetPixel(0, int32_t(y)), ioJob.width);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

struct CEncodeJob
{
    const CBitmap* bitmap = nullptr;
    jpeg_compress_struct info{};
    CErrorHandler errors{};
    unsigned char* file = nullptr;
    unsigned long size = 0;
};

bool RunEncode(CEncodeJob& ioJob)
{
    jpeg_compress_struct& info = ioJob.info;
    info.err = &ioJob.errors.manager;
    InstallHandler(ioJob.errors);
    if (setjmp(ioJob.errors.jump))
    {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &ioJob.file, &ioJob.size);
    info.image_width = JDIMENSION(ioJob.bitmap->GetWidth());
    info.image_height = JDIMENSION(ioJob.bitmap->GetHeight());
    // The fourth byte of each pixel (alpha) is skipped: the format has no place for it.
    info.input_components = 4;
    info.in_color_space = JCS_EXT_BGRA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // The library only reads the rows it is given.
        JSAMPROW row = const_cast<uint8_t*>(ioJob.bitmap->GetPixel(0, int32_t(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}
} // namespace

bool CJpegCodec::Recognise(const uint8_t* iData, size_t iSize) const
{
    return iSize >= 3 && iData[0] == 0xFF && iData[1] == 0xD8 && iData[2] == 0xFF;
}

bool CJpegCodec::ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const
{
    CDecodeJob job;
    job.data = iData;
    job.size = iSize;
    job.headerOnly = true;
    // Sides are 16-bit numbers in the format: they always fit.
    if (!RunDecode(job))
        return false;
    oWidth = int32_t(job.width);
    oHeight = int32_t(job.height);
    return true;
}

std::unique_ptr<CBitmap> CJpegCodec::Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const
{
    CDecodeJob job;
    job.data = iData;
    job.size = iSize;
    job.maxSide = iMaxSide;
    if (!RunDecode(job))
        return nullptr;
    return std::move(job.bitmap);
}

bool CJpegCodec::Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const
{
    if (iBitmap.IsEmpty() || iBitmap.GetWidth() > JPEG_MAX_DIMENSION ||
        iBitmap.GetHeight() > JPEG_MAX_DIMENSION)
        return false;
    CEncodeJob job;
    job.bitmap = &iBitmap;
    const bool written = RunEncode(job) && job.file && job.size > 0;
    if (written)
        oFile.assign(job.file, job.file + job.size);
    std::free(job.file);
    return written;
}

} // namespace Engine
