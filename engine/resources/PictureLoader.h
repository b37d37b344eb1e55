#pragma once
// Decodes picture files (PNG, JPEG, BMP, TGA) into bitmaps and encodes bitmaps back into them.
// Every other file type is refused before any decoder sees its bytes.

#include <cstdint>
#include <memory>
#include <string>

#include "core/Singleton.h"

namespace Engine
{

class CBitmap;
class CMemoryStream;
class IPictureCodec;

class CPictureLoader : public CSingletonOf<CPictureLoader>
{
public:
    enum PictureType
    {
        Png,
        Jpeg,
        Bmp,
        Tga
    };

    CPictureLoader();
    ~CPictureLoader() override;
    CPictureLoader(const CPictureLoader&) = delete;
    CPictureLoader& operator=(const CPictureLoader&) = delete;

    // A new bitmap from a whole picture file in memory, or none. Safe on the loading thread.
    std::unique_ptr<CBitmap> LoadPicture(CMemoryStream& iStream) const;
    // The size a picture file declares, read from its header alone (nothing is decoded); false when it
    // is not a picture of an accepted type. Safe on the loading thread.
    bool ReadPictureSize(CMemoryStream& iStream, int32_t& oWidth, int32_t& oHeight) const;
    // LoadPicture for a picture whose header declares no side longer than iMaxSide: a larger one is
    // refused before its pixels are decoded.
    std::unique_ptr<CBitmap> LoadPicture(CMemoryStream& iStream, int32_t iMaxSide) const;
    // The picture file of iBitmap (alpha is dropped for JPEG), or none.
    std::unique_ptr<CMemoryStream> SavePicture(const CBitmap& iBitmap, PictureType iType) const;
    // Writes iBitmap as a PNG file at iPath (a narrow UTF-8 path); false when it could not be written.
    bool SavePng(const CBitmap& iBitmap, const std::string& iPath) const;

private:
    // The codec whose signature the stream's bytes carry, or none.
    const IPictureCodec* Identify(const CMemoryStream& iStream) const;
    const IPictureCodec& GetCodec(PictureType iType) const;

    // In the order files are recognised: TGA, which has no signature, comes last.
    std::unique_ptr<IPictureCodec> mCodecs[4];
};

} // namespace Engine
