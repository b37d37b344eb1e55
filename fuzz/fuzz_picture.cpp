// Picture files of every accepted type: the size read from the header alone, then the decode with the
// largest side a device might allow. A decoded picture has exactly the size its header declared.

#include "FuzzKit.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    // Stateless once made; shared by every input.
    static const CPictureLoader loader;
    constexpr int32_t kMaxSide = 4096;
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    int32_t width = 0, height = 0;
    const bool sized = loader.ReadPictureSize(*stream, width, height);
    std::unique_ptr<CBitmap> picture = loader.LoadPicture(*stream, kMaxSide);
    if (picture)
    {
        if (!sized || picture->GetWidth() != width || picture->GetHeight() != height || width > kMaxSide ||
            height > kMaxSide || picture->GetDataSize() != size_t(width) * size_t(height) * 4)
            __builtin_trap();
        // Every pixel was written or zeroed: reading them all is defined.
        uint32_t sum = 0;
        for (size_t i = 0; i < picture->GetDataSize(); i += 4096)
            sum += picture->GetData()[i];
        asm volatile("" : : "r"(sum));
    }
    return 0;
}
