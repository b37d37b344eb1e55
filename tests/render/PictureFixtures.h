#pragma once
// Writers of small picture files for the decoder tests, each beside a model of the pixels the file holds.
// PNG, BMP and TGA files are put together byte by byte (PNG through zlib), so that every colour type, bit
// depth, layout and compression can be made, including ones the engine's encoders never write; JPEG files
// come from the library's encoder. Pixels are 0xAARRGGBB, rows top-down.

#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

namespace Engine::Test
{

using CPixels = std::vector<uint32_t>;

inline void PutLittle16(std::string& ioBytes, uint32_t iValue)
{
    ioBytes += char(iValue & 0xFF);
    ioBytes += char(iValue >> 8 & 0xFF);
}
inline void PutLittle32(std::string& ioBytes, uint32_t iValue)
{
    PutLittle16(ioBytes, iValue & 0xFFFF);
    PutLittle16(ioBytes, iValue >> 16);
}
inline void PutBig32(std::string& ioBytes, uint32_t iValue)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        ioBytes += char(iValue >> shift & 0xFF);
}

inline uint32_t Argb(uint32_t iAlpha, uint32_t iRed, uint32_t iGreen, uint32_t iBlue)
{
    return iAlpha << 24 | iRed << 16 | iGreen << 8 | iBlue;
}

// Packs samples of 1, 2, 4 or 8 bits into bytes, the first in the high bits, as PNG and BMP rows keep them.
class CBitRow
{
public:
    explicit CBitRow(std::string& ioBytes) : mBytes(ioBytes) {}

    void Put(uint32_t iSample, int iBits)
    {
        mBits = mBits << iBits | iSample;
        mCount += iBits;
        if (mCount == 8)
        {
            mBytes += char(mBits);
            mBits = 0;
            mCount = 0;
        }
    }
    // A row ends on a whole byte: a started one is filled with zero bits.
    void End()
    {
        if (mCount > 0)
            mBytes += char(mBits << (8 - mCount));
        mBits = 0;
        mCount = 0;
    }

private:
    std::string& mBytes;
    uint32_t mBits = 0;
    int mCount = 0;
};

// An n-bit sample spread over 0..255 the way decoders widen it: exact multiples below 8 bits, the high
// byte above.
inline uint32_t Widen(uint32_t iSample, int iBits)
{
    if (iBits == 16)
        return iSample >> 8;
    return iSample * 255 / ((1u << iBits) - 1);
}

// ---- PNG ----

struct CPngPlan
{
    int width = 0, height = 0;
    int colorType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<uint16_t> samples; // width × height × channels, rows top-down
    std::string palette;           // PLTE: red, green, blue per entry
    std::string transparency;      // tRNS, as stored
};

inline int PngChannels(int iColorType)
{
    return iColorType == 2 ? 3 : iColorType == 4 ? 2 : iColorType == 6 ? 4 : 1;
}

inline void PutPngChunk(std::string& ioFile, const char* iType, const std::string& iData)
{
    PutBig32(ioFile, uint32_t(iData.size()));
    std::string body = std::string(iType, 4) + iData;
    ioFile += body;
    PutBig32(ioFile, uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// The filtered (filter 0) scanlines of the pixels at (x0 + i × dx, y0 + j × dy).
inline std::string PngScanlines(const CPngPlan& iPlan, int iX0, int iY0, int iDx, int iDy)
{
    const int channels = PngChannels(iPlan.colorType);
    std::string raw;
    for (int y = iY0; y < iPlan.height; y += iDy)
    {
        if (iX0 >= iPlan.width)
            break;
        raw += char(0);
        CBitRow row(raw);
        for (int x = iX0; x < iPlan.width; x += iDx)
            for (int c = 0; c < channels; ++c)
            {
                uint32_t sample = iPlan.samples[(size_t(y) * iPlan.width + x) * channels + c];
                if (iPlan.bitDepth == 16)
                {
                    raw += char(sample >> 8);
                    raw += char(sample & 0xFF);
                    continue;
                }
                row.Put(sample, iPlan.bitDepth);
            }
        row.End();
    }
    return raw;
}

inline std::string WritePng(const CPngPlan& iPlan)
{
    std::string raw;
    if (!iPlan.interlaced)
        raw = PngScanlines(iPlan, 0, 0, 1, 1);
    else
    {
        // The seven passes of the interlaced order: start and step in x and y.
        const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                  {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : passes)
            raw += PngScanlines(iPlan, pass[0], pass[1], pass[2], pass[3]);
    }
    std::string packed(compressBound(uLong(raw.size())), '\0');
    uLongf packedSize = uLongf(packed.size());
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(raw.data()),
             uLong(raw.size()));
    packed.resize(packedSize);

    std::string header;
    PutBig32(header, uint32_t(iPlan.width));
    PutBig32(header, uint32_t(iPlan.height));
    header += char(iPlan.bitDepth);
    header += char(iPlan.colorType);
    header += std::string(2, '\0');
    header += char(iPlan.interlaced ? 1 : 0);
    std::string file = "\x89PNG\r\n\x1a\n";
    PutPngChunk(file, "IHDR", header);
    if (!iPlan.palette.empty())
        PutPngChunk(file, "PLTE", iPlan.palette);
    if (!iPlan.transparency.empty())
        PutPngChunk(file, "tRNS", iPlan.transparency);
    // Split in two, as writers often do.
    size_t half = packed.size() / 2;
    PutPngChunk(file, "IDAT", packed.substr(0, half));
    PutPngChunk(file, "IDAT", packed.substr(half));
    PutPngChunk(file, "IEND", "");
    return file;
}

// The pixels a PNG file holds: transparency applied, no gamma.
inline CPixels ExpectedPng(const CPngPlan& iPlan)
{
    const int channels = PngChannels(iPlan.colorType);
    const int bits = iPlan.bitDepth;
    auto big16 = [&](size_t iAt)
    { return uint32_t(uint8_t(iPlan.transparency[iAt])) << 8 | uint8_t(iPlan.transparency[iAt + 1]); };
    CPixels pixels;
    for (int i = 0; i < iPlan.width * iPlan.height; ++i)
    {
        const uint16_t* s = &iPlan.samples[size_t(i) * channels];
        switch (iPlan.colorType)
        {
        case 0:
        {
            uint32_t grey = Widen(s[0], bits);
            bool clear = !iPlan.transparency.empty() && s[0] == big16(0);
            pixels.push_back(Argb(clear ? 0 : 255, grey, grey, grey));
            break;
        }
        case 2:
        {
            bool clear =
                !iPlan.transparency.empty() && s[0] == big16(0) && s[1] == big16(2) && s[2] == big16(4);
            pixels.push_back(Argb(clear ? 0 : 255, Widen(s[0], bits), Widen(s[1], bits), Widen(s[2], bits)));
            break;
        }
        case 3:
        {
            const std::string& p = iPlan.palette;
            uint32_t alpha = s[0] < iPlan.transparency.size() ? uint8_t(iPlan.transparency[s[0]]) : 255;
            pixels.push_back(
                Argb(alpha, uint8_t(p[s[0] * 3]), uint8_t(p[s[0] * 3 + 1]), uint8_t(p[s[0] * 3 + 2])));
            break;
        }
        case 4:
        {
            uint32_t grey = Widen(s[0], bits);
            pixels.push_back(Argb(Widen(s[1], bits), grey, grey, grey));
            break;
        }
        default:
            pixels.push_back(
                Argb(Widen(s[3], bits), Widen(s[0], bits), Widen(s[1], bits), Widen(s[2], bits)));
        }
    }
    return pixels;
}

// ---- BMP ----

struct CBmpPlan
{
    int width = 0, height = 0;
    bool topDown = false;
    uint32_t headerSize = 40; // 12, 40, 56, 108 or 124
    uint16_t bitCount = 24;
    uint32_t compression = 0;      // 0 plain, 1 and 2 run-length, 3 masks
    std::vector<uint32_t> masks;   // red, green, blue and, in headers of 56 bytes or more, alpha
    std::vector<uint32_t> palette; // 0x00RRGGBB
    std::vector<uint32_t> values;  // per pixel, rows top-down: an index or the stored pixel value
    std::string runLength;         // the compressed pixels, for run-length files
};

inline std::string WriteBmp(const CBmpPlan& iPlan)
{
    std::string pixels = iPlan.runLength;
    if (iPlan.compression != 1 && iPlan.compression != 2)
        for (int row = 0; row < iPlan.height; ++row)
        {
            int y = iPlan.topDown ? row : iPlan.height - 1 - row;
            std::string line;
            CBitRow packed(line);
            for (int x = 0; x < iPlan.width; ++x)
            {
                uint32_t value = iPlan.values[size_t(y) * iPlan.width + x];
                if (iPlan.bitCount < 8)
                {
                    packed.Put(value, iPlan.bitCount);
                    continue;
                }
                for (int byte = 0; byte < iPlan.bitCount / 8; ++byte)
                    line += char(value >> (8 * byte) & 0xFF);
            }
            packed.End();
            line.append((4 - line.size() % 4) % 4, '\0');
            pixels += line;
        }
    const bool core = iPlan.headerSize == 12;
    std::string info;
    PutLittle32(info, iPlan.headerSize);
    if (core)
    {
        PutLittle16(info, uint32_t(iPlan.width));
        PutLittle16(info, uint32_t(iPlan.height));
        PutLittle16(info, 1);
        PutLittle16(info, iPlan.bitCount);
    }
    else
    {
        PutLittle32(info, uint32_t(iPlan.width));
        PutLittle32(info, uint32_t(iPlan.topDown ? -iPlan.height : iPlan.height));
        PutLittle16(info, 1);
        PutLittle16(info, iPlan.bitCount);
        for (uint32_t value :
             {iPlan.compression, uint32_t(pixels.size()), 2835u, 2835u, uint32_t(iPlan.palette.size()), 0u})
            PutLittle32(info, value);
        if (iPlan.headerSize > 40)
            for (uint32_t mask : iPlan.masks)
                PutLittle32(info, mask);
        info.resize(iPlan.headerSize, '\0');
        if (iPlan.headerSize == 40)
            for (uint32_t mask : iPlan.masks)
                PutLittle32(info, mask);
    }
    for (uint32_t color : iPlan.palette)
    {
        PutLittle16(info, color & 0xFFFF);
        info += char(color >> 16 & 0xFF);
        if (!core)
            info += char(0);
    }
    std::string file = "BM";
    PutLittle32(file, uint32_t(14 + info.size() + pixels.size()));
    PutLittle32(file, 0);
    PutLittle32(file, uint32_t(14 + info.size()));
    return file + info + pixels;
}

// ---- TGA ----

struct CTgaPlan
{
    int width = 0, height = 0;
    int type = 2;                 // 1 colour-mapped, 2 true colour, 3 grey; +8 run-length
    int pixelBits = 24;           // 8, 15, 16, 24 or 32
    int descriptor = 0;           // 0x20 top-down, 0x10 right-to-left, low bits alpha depth
    int mapBits = 0;              // colour map entry size, 0 for none
    std::string map;              // the colour map entries, as stored
    std::vector<uint32_t> values; // per pixel, rows top-down: the stored value (index, grey or colour)
    bool footer = false;
};

inline std::string WriteTga(const CTgaPlan& iPlan)
{
    const int bytes = (iPlan.pixelBits + 7) / 8;
    // The pixels in the order the file keeps them.
    std::vector<std::string> ordered;
    for (int row = 0; row < iPlan.height; ++row)
        for (int column = 0; column < iPlan.width; ++column)
        {
            int y = iPlan.descriptor & 0x20 ? row : iPlan.height - 1 - row;
            int x = iPlan.descriptor & 0x10 ? iPlan.width - 1 - column : column;
            uint32_t value = iPlan.values[size_t(y) * iPlan.width + x];
            std::string pixel;
            for (int byte = 0; byte < bytes; ++byte)
                pixel += char(value >> (8 * byte) & 0xFF);
            ordered.push_back(pixel);
        }
    std::string data;
    if (iPlan.type < 8)
        for (const std::string& pixel : ordered)
            data += pixel;
    else
        // Runs of equal pixels as repeat packets, everything else as literal packets; both may run
        // on across rows.
        for (size_t i = 0; i < ordered.size();)
        {
            size_t run = 1;
            while (i + run < ordered.size() && run < 128 && ordered[i + run] == ordered[i])
                ++run;
            if (run >= 2)
            {
                data += char(0x80 | (run - 1));
                data += ordered[i];
                i += run;
                continue;
            }
            size_t literal = 1;
            while (i + literal < ordered.size() && literal < 128 &&
                   (i + literal + 1 >= ordered.size() || ordered[i + literal] != ordered[i + literal + 1]))
                ++literal;
            data += char(literal - 1);
            for (size_t k = 0; k < literal; ++k)
                data += ordered[i + k];
            i += literal;
        }
    std::string file;
    file += char(3); // an identification field, skipped by readers
    file += char(iPlan.mapBits ? 1 : 0);
    file += char(iPlan.type);
    const int mapBytes = (iPlan.mapBits + 7) / 8;
    PutLittle16(file, 0);
    PutLittle16(file, mapBytes ? uint32_t(iPlan.map.size() / mapBytes) : 0);
    file += char(iPlan.mapBits);
    PutLittle16(file, 0);
    PutLittle16(file, 0);
    PutLittle16(file, uint32_t(iPlan.width));
    PutLittle16(file, uint32_t(iPlan.height));
    file += char(iPlan.pixelBits);
    file += char(iPlan.descriptor);
    file += "id!";
    file += iPlan.map + data;
    if (iPlan.footer)
    {
        file.append(8, '\0');
        file += "TRUEVISION-XFILE.";
        file += '\0';
    }
    return file;
}

// ---- JPEG ----

struct CJpegPlan
{
    int width = 0, height = 0;
    bool grey = false;
    bool progressive = false;
    bool subsampled = false; // 4:2:0 chroma instead of full resolution
    bool cmyk = false;       // pixels hold K, C, M, Y (as 0xKKCCMMYY), stored inverted as usual
    int quality = 100;
    CPixels pixels;
};

// The encoder's state, on the heap so that nothing the library changes is a local of the function that
// calls setjmp.
struct CJpegWriterJob
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
};

inline void FailJpeg(j_common_ptr iInfo)
{
    // The error manager is the second member: step back to the job from it.
    auto* job = reinterpret_cast<CJpegWriterJob*>(reinterpret_cast<char*>(iInfo->err) -
                                                  offsetof(CJpegWriterJob, errors));
    std::longjmp(job->jump, 1);
}

inline std::string WriteJpeg(const CJpegPlan& iPlan)
{
    const int components = iPlan.grey ? 1 : iPlan.cmyk ? 4 : 3;
    std::vector<unsigned char> rows(size_t(iPlan.width) * iPlan.height * components);
    for (size_t i = 0; i < iPlan.pixels.size(); ++i)
    {
        uint32_t color = iPlan.pixels[i];
        if (iPlan.grey)
            rows[i] = color & 0xFF;
        else
            for (int c = 0; c < components; ++c)
                rows[i * components + c] = color >> (c < 3 ? 16 - 8 * c : 24) & 0xFF;
    }
    const std::unique_ptr<CJpegWriterJob> job = std::make_unique<CJpegWriterJob>();
    jpeg_compress_struct& info = job->info;
    info.err = jpeg_std_error(&job->errors);
    job->errors.error_exit = FailJpeg;
    if (setjmp(job->jump))
    {
        jpeg_destroy_compress(&info);
        std::free(job->buffer);
        return "";
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &job->buffer, &job->size);
    info.image_width = JDIMENSION(iPlan.width);
    info.image_height = JDIMENSION(iPlan.height);
    info.input_components = components;
    info.in_color_space = iPlan.grey ? JCS_GRAYSCALE : iPlan.cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, iPlan.quality, TRUE);
    if (!iPlan.grey && !iPlan.cmyk && !iPlan.subsampled)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (iPlan.progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = &rows[size_t(info.next_scanline) * iPlan.width * components];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string file(reinterpret_cast<const char*>(job->buffer), job->size);
    std::free(job->buffer);
    return file;
}

} // namespace Engine::Test
