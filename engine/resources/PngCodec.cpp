#include "resources/PngCodec.h"

#include <cstdlib>
#include <cstring>
#include <spng.h>

#include "resources/Bitmap.h"

namespace Engine
{

namespace
{
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Ancillary chunks the decoder keeps (text, profiles) never take more memory than this together.
constexpr size_t kChunkCacheLimit = size_t(32) << 20;
// Deflate turns one compressed byte into at most 1032 bytes.
constexpr uint64_t kMaxInflateRatio = 1032;

struct CContextFree
{
    void operator()(spng_ctx* iContext) const { spng_ctx_free(iContext); }
};
using CContext = std::unique_ptr<spng_ctx, CContextFree>;

uint32_t BigEndian32(const uint8_t* iBytes)
{
    return uint32_t(iBytes[0]) << 24 | uint32_t(iBytes[1]) << 16 | uint32_t(iBytes[2]) << 8 | iBytes[3];
}

// A decoder over the file's bytes with its header read; none when the header is broken.
CContext OpenDecoder(const uint8_t* iData, size_t iSize, spng_ihdr& oHeader)
{
    CContext context(spng_ctx_new(0));
    if (!context || spng_set_png_buffer(context.get(), iData, iSize) != 0 ||
        spng_set_chunk_limits(context.get(), iSize, kChunkCacheLimit) != 0 ||
        spng_get_ihdr(context.get(), &oHeader) != 0)
        return nullptr;
    return context;
}

// All image data bytes the chunk list declares, read from the chunk headers alone.
uint64_t CountImageData(const uint8_t* iData, size_t iSize)
{
    uint64_t total = 0;
    size_t position = sizeof(kSignature);
    while (iSize - position >= 12)
    {
        uint64_t length = BigEndian32(iData + position);
        const uint8_t* type = iData + position + 4;
        if (std::memcmp(type, "IDAT", 4) == 0)
            total += length;
        else if (std::memcmp(type, "IEND", 4) == 0)
            break;
        if (length > iSize - position - 12)
            break;
        position += size_t(length) + 12;
    }
    return total;
}

// The most pixels of this header that the file's compressed image data can describe: a picture claiming
// more is cut short or lying, and is refused before its pixels are allocated.
uint64_t MaxPixelsFromInput(const spng_ihdr& iHeader, const uint8_t* iData, size_t iSize)
{
    uint64_t channels = iHeader.color_type == SPNG_COLOR_TYPE_TRUECOLOR         ? 3
                        : iHeader.color_type == SPNG_COLOR_TYPE_GRAYSCALE_ALPHA ? 2
                        : iHeader.color_type == SPNG_COLOR_TYPE_TRUECOLOR_ALPHA ? 4
                                                                                : 1;
    uint64_t bitsPerPixel = channels * iHeader.bit_depth;
    // Counting one filter byte per row and none for interlacing keeps the bound generous.
    uint64_t inflated = (CountImageData(iData, iSize) + 64) * kMaxInflateRatio;
    return inflated * 8 / (bitsPerPixel ? bitsPerPixel : 1) + uint64_t(iHeader.width);
}
} // namespace

bool CPngCodec::Recognise(const uint8_t* iData, size_t iSize) const
{
    return iSize >= sizeof(kSignature) && std::memcmp(iData, kSignature, sizeof(kSignature)) == 0;
}

bool CPngCodec::ReadSize(const uint8_t* iData, size_t iSize, int32_t& oWidth, int32_t& oHeight) const
{
    spng_ihdr header{};
    if (!OpenDecoder(iData, iSize, header))
        return false;
    // The format allows no side beyond 2^31 - 1, which the decoder has checked.
    oWidth = int32_t(header.width);
    oHeight = int32_t(header.height);
    return true;
}

std::unique_ptr<CBitmap> CPngCodec::Decode(const uint8_t* iData, size_t iSize, int32_t iMaxSide) const
{
    spng_ihdr header{};
    CContext context = OpenDecoder(iData, iSize, header);
    if (!context)
        return nullptr;
    std::unique_ptr<CBitmap> bitmap =
        CreateBitmap(header.width, header.height, iMaxSide, MaxPixelsFromInput(header, iData, iSize));
    size_t length = 0;
    if (!bitmap || spng_decoded_image_size(context.get(), SPNG_FMT_RGBA8, &length) != 0 ||
        length != bitmap->GetDataSize())
        return nullptr;
    if (spng_decode_image(context.get(), bitmap->GetData(), length, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
        return nullptr;
    uint8_t* pixel = bitmap->GetData();
    for (uint8_t* end = pixel + length; pixel != end; pixel += 4)
    {
        uint8_t red = pixel[0];
        pixel[0] = pixel[2];
        pixel[2] = red;
    }
    return bitmap;
}

bool CPngCodec::Encode(const CBitmap& iBitmap, std::vector<uint8_t>& oFile) const
{
    if (iBitmap.IsEmpty())
        return false;
    CContext context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context || spng_set_option(context.get(), SPNG_ENCODE_TO_BUFFER, 1) != 0)
        return false;
    spng_ihdr header{};
    header.width = uint32_t(iBitmap.GetWidth());
    header.height = uint32_t(iBitmap.GetHeight());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    if (spng_set_ihdr(context.get(), &header) != 0 ||
        spng_encode_image(context.get(), nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0)
        return false;
    // Row by row, so that the red and blue swap needs one row of memory rather than a copy of the picture.
    const size_t rowBytes = size_t(iBitmap.GetWidth()) * 4;
    std::vector<uint8_t> row(rowBytes);
    int status = 0;
    for (int32_t y = 0; y < iBitmap.GetHeight(); ++y)
    {
        const uint8_t* source = iBitmap.GetPixel(0, y);
        for (size_t i = 0; i < rowBytes; i += 4)
        {
            row[i] = source[i + 2];
            row[i + 1] = source[i + 1];
            row[i + 2] = source[i];
            row[i + 3] = source[i + 3];
        }
        status = spng_encode_row(context.get(), row.data(), rowBytes);
        if (status != 0 && status != SPNG_EOI)
            return false;
    }
    if (status != SPNG_EOI)
        return false;
    int error = 0;
    size_t size = 0;
    void* file = spng_get_png_buffer(context.get(), &size, &error);
    if (!file || error != 0)
    {
        std::free(file);
        return false;
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    oFile.assign(bytes, bytes + size);
    std::free(file);
    return true;
}

} // namespace Engine
