/*
 * Asks the codecs in turn whether they recognise a stream's bytes, lets the first that does read
 * or decode them, and checks the result before handing it on. Loading and size reading both start
 * at Identify, while saving picks its codec by the requested type through GetCodec. SavePng
 * encodes through SavePicture and then writes the bytes to disk. The codec table is filled in the
 * constructor and only read afterwards.
 */
#include "resources/PictureLoader.h"

#include <cstdio>
#include <vector>

#include "resources/Bitmap.h"
#include "resources/BmpCodec.h"
#include "resources/JpegCodec.h"
#include "resources/PngCodec.h"
#include "resources/TgaCodec.h"
#include "storage/MemoryStream.h"

namespace Engine
{

CPictureLoader::CPictureLoader()
{
    // Indexed by PictureType, which lists the types in recognition order.
    mCodecs[Png] = std::make_unique<CPngCodec>();
    mCodecs[Jpeg] = std::make_unique<CJpegCodec>();
    mCodecs[Bmp] = std::make_unique<CBmpCodec>();
    mCodecs[Tga] = std::make_unique<CTgaCodec>();
}

// Defined here, where IPictureCodec is complete: the header only declares it, and destroying the
// table needs the full type.
CPictureLoader::~CPictureLoader() = default;

const IPictureCodec* CPictureLoader::Identify(const CMemoryStream& iStream) const
{
    if (!iStream.IsOk() || iStream.GetSize() == 0 || !iStream.GetData())
        return nullptr;
    for (const std::unique_ptr<IPictureCodec>& codec : mCodecs)
        if (codec->Recognise(iStream.GetData(), iStream.GetSize()))
            return codec.get();
    return nullptr;
}

const IPictureCodec& CPictureLoader::GetCodec(PictureType iType) const
{
    // A value outside the enum falls back to PNG instead of indexing past the table: 7 gives
    // mCodecs[0].
    return *mCodecs[iType >= Png && iType <= Tga ? iType : Png];
}

std::unique_ptr<CBitmap> CPictureLoader::LoadPicture(CMemoryStream& iStream) const
{
    return LoadPicture(iStream, INT32_MAX);
}

bool CPictureLoader::ReadPictureSize(CMemoryStream& iStream, int32_t& oWidth, int32_t& oHeight) const
{
    // Zeroed first and set only on success, so a codec that fails halfway leaves no partial size
    // with the caller.
    oWidth = oHeight = 0;
    const IPictureCodec* codec = Identify(iStream);
    int32_t width = 0, height = 0;
    if (!codec || !codec->ReadSize(iStream.GetData(), iStream.GetSize(), width, height) || width <= 0 ||
        height <= 0)
        return false;
    oWidth = width;
    oHeight = height;
    return true;
}

std::unique_ptr<CBitmap> CPictureLoader::LoadPicture(CMemoryStream& iStream, int32_t iMaxSide) const
{
    const IPictureCodec* codec = Identify(iStream);
    if (!codec || iMaxSide <= 0)
        return nullptr;
    std::unique_ptr<CBitmap> picture = codec->Decode(iStream.GetData(), iStream.GetSize(), iMaxSide);
    // The header is what was checked; a decoder that disagrees with it is not trusted either.
    if (!picture || picture->IsEmpty() || picture->GetWidth() > iMaxSide || picture->GetHeight() > iMaxSide)
        return nullptr;
    return picture;
}

std::unique_ptr<CMemoryStream> CPictureLoader::SavePicture(const CBitmap& iBitmap, PictureType iType) const
{
    std::vector<uint8_t> file;
    // The stream takes a 32-bit size, so a longer file is refused rather than cut by the cast
    // below.
    if (iBitmap.IsEmpty() || !GetCodec(iType).Encode(iBitmap, file) || file.empty() ||
        file.size() > UINT32_MAX)
        return nullptr;
    auto stream = std::make_unique<CMemoryStream>(1024, file.data(), uint32_t(file.size()));
    return stream->IsOk() && stream->GetSize() == file.size() ? std::move(stream) : nullptr;
}

bool CPictureLoader::SavePng(const CBitmap& iBitmap, const std::string& iPath) const
{
    // Encoding comes before the open because "wb" empties an existing file; a failed encode leaves
    // it untouched.
    std::unique_ptr<CMemoryStream> file = SavePicture(iBitmap, Png);
    if (!file || iPath.empty())
        return false;
    std::FILE* handle = std::fopen(iPath.c_str(), "wb");
    if (!handle)
        return false;
    bool written = std::fwrite(file->GetData(), 1, file->GetSize(), handle) == file->GetSize();
    // Closing flushes buffered bytes and can fail itself; it is evaluated first so the handle is
    // closed even after a short write.
    return std::fclose(handle) == 0 && written;
}

} // namespace Engine
