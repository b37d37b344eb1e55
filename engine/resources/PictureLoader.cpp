#include "resources/PictureLoader.h"

#include <FreeImage.h>
#include <cstdio>
#include <cstring>

#include "resources/Bitmap.h"
#include "storage/MemoryStream.h"

namespace Engine
{

namespace
{
bool IsAccepted(FREE_IMAGE_FORMAT iFormat)
{
    return iFormat == FIF_PNG || iFormat == FIF_JPEG || iFormat == FIF_BMP || iFormat == FIF_TARGA;
}

// Closes a FreeImage memory handle and unloads pictures on every way out.
struct CMemoryCloser
{
    void operator()(FIMEMORY* iMemory) const { FreeImage_CloseMemory(iMemory); }
};
struct CPictureUnloader
{
    void operator()(FIBITMAP* iPicture) const { FreeImage_Unload(iPicture); }
};
using CMemoryHandle = std::unique_ptr<FIMEMORY, CMemoryCloser>;
using CPictureHandle = std::unique_ptr<FIBITMAP, CPictureUnloader>;
} // namespace

CPictureLoader::CPictureLoader()
{
    FreeImage_Initialise(FALSE);
}

CPictureLoader::~CPictureLoader()
{
    FreeImage_DeInitialise();
}

std::unique_ptr<CBitmap> CPictureLoader::LoadPicture(CMemoryStream& iStream) const
{
    if (!iStream.IsOk() || iStream.GetSize() == 0 || !iStream.GetData())
        return nullptr;
    CPictureHandle picture;
    {
        CMemoryHandle memory(FreeImage_OpenMemory(iStream.GetData(), iStream.GetSize()));
        if (!memory)
            return nullptr;
        FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
        // Only the four types the games ship; other decoders never see untrusted bytes.
        if (!IsAccepted(format))
            return nullptr;
        picture.reset(FreeImage_LoadFromMemory(format, memory.get(), 0));
    }
    if (!picture)
        return nullptr;
    if (FreeImage_GetBPP(picture.get()) != 32 || FreeImage_GetImageType(picture.get()) != FIT_BITMAP)
    {
        picture.reset(FreeImage_ConvertTo32Bits(picture.get()));
        if (!picture)
            return nullptr;
    }
    unsigned width = FreeImage_GetWidth(picture.get());
    unsigned height = FreeImage_GetHeight(picture.get());
    if (width == 0 || height == 0)
        return nullptr;
    // The pitch is passed to FreeImage as an int; sides beyond that cannot be represented.
    if (width > unsigned(INT32_MAX / 4) || height > unsigned(INT32_MAX))
        return nullptr;
    std::unique_ptr<CBitmap> bitmap = CBitmap::Create(int32_t(width), int32_t(height));
    if (!bitmap)
        return nullptr;
    FreeImage_ConvertToRawBits(bitmap->GetData(), picture.get(), int(width * 4), 32, FI_RGBA_RED_MASK,
                               FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE);
    return bitmap;
}

bool CPictureLoader::ReadPictureSize(CMemoryStream& iStream, int32_t& oWidth, int32_t& oHeight) const
{
    oWidth = oHeight = 0;
    if (!iStream.IsOk() || iStream.GetSize() == 0 || !iStream.GetData())
        return false;
    CMemoryHandle memory(FreeImage_OpenMemory(iStream.GetData(), iStream.GetSize()));
    if (!memory)
        return false;
    FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(memory.get(), 0);
    if (!IsAccepted(format) || !FreeImage_FIFSupportsNoPixels(format))
        return false;
    CPictureHandle header(FreeImage_LoadFromMemory(format, memory.get(), FIF_LOAD_NOPIXELS));
    if (!header)
        return false;
    unsigned width = FreeImage_GetWidth(header.get());
    unsigned height = FreeImage_GetHeight(header.get());
    if (width > unsigned(INT32_MAX) || height > unsigned(INT32_MAX))
        return false;
    oWidth = int32_t(width);
    oHeight = int32_t(height);
    return true;
}

std::unique_ptr<CBitmap> CPictureLoader::LoadPicture(CMemoryStream& iStream, int32_t iMaxSide) const
{
    int32_t width, height;
    if (!ReadPictureSize(iStream, width, height) || width > iMaxSide || height > iMaxSide)
        return nullptr;
    std::unique_ptr<CBitmap> picture = LoadPicture(iStream);
    // The header is what was checked; a decoder that disagrees with it is not trusted either.
    if (picture && (picture->GetWidth() > iMaxSide || picture->GetHeight() > iMaxSide))
        return nullptr;
    return picture;
}

std::unique_ptr<CMemoryStream> CPictureLoader::SavePicture(const CBitmap& iBitmap, PictureType iType) const
{
    if (iBitmap.IsEmpty() || iBitmap.GetWidth() > INT32_MAX / 4)
        return nullptr;
    // FreeImage does not write through the pointer when it copies raw bits in.
    CPictureHandle picture(FreeImage_ConvertFromRawBits(
        const_cast<uint8_t*>(iBitmap.GetData()), iBitmap.GetWidth(), iBitmap.GetHeight(),
        iBitmap.GetWidth() * 4, 32, FI_RGBA_RED_MASK, FI_RGBA_GREEN_MASK, FI_RGBA_BLUE_MASK, TRUE));
    if (!picture)
        return nullptr;
    FREE_IMAGE_FORMAT format = FIF_PNG;
    int flags = 0;
    switch (iType)
    {
    case Png:
        format = FIF_PNG;
        break;
    case Jpeg:
        format = FIF_JPEG;
        flags = JPEG_QUALITYSUPERB;
        // JPEG has no alpha channel.
        picture.reset(FreeImage_ConvertTo24Bits(picture.get()));
        if (!picture)
            return nullptr;
        break;
    case Bmp:
        format = FIF_BMP;
        break;
    case Tga:
        format = FIF_TARGA;
        break;
    }
    CMemoryHandle memory(FreeImage_OpenMemory(nullptr, 0));
    if (!memory || !FreeImage_SaveToMemory(format, picture.get(), memory.get(), flags))
        return nullptr;
    BYTE* data = nullptr;
    DWORD size = 0;
    if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || !data || size == 0)
        return nullptr;
    auto stream = std::make_unique<CMemoryStream>(1024, data, uint32_t(size));
    return stream->IsOk() && stream->GetSize() == size ? std::move(stream) : nullptr;
}

bool CPictureLoader::SavePng(const CBitmap& iBitmap, const std::string& iPath) const
{
    std::unique_ptr<CMemoryStream> file = SavePicture(iBitmap, Png);
    if (!file || iPath.empty())
        return false;
    std::FILE* handle = std::fopen(iPath.c_str(), "wb");
    if (!handle)
        return false;
    bool written = std::fwrite(file->GetData(), 1, file->GetSize(), handle) == file->GetSize();
    return std::fclose(handle) == 0 && written;
}

} // namespace Engine
