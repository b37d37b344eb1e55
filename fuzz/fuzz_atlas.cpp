// Atlas files: the header, the embedded picture (its size from its header, then decoded) and the table
// of rectangles with their hit masks.

#include "FuzzKit.h"
#include "resources/AtlasReader.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"

using namespace Engine;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::SilencePanics();
    // Stateless once made; shared by every input.
    static CPictureLoader loader;
    CPictureLoader::SetInstance(&loader);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* iData, size_t iSize)
{
    std::unique_ptr<CMemoryStream> stream = Fuzz::ToStream(iData, iSize);
    CAtlasReader reader;
    // A small side keeps each decode cheap; the checks against it are the same as for a real device.
    if (reader.Read(*stream, 256))
    {
        std::unique_ptr<CBitmap> picture = reader.TakePicture();
        std::vector<CAtlasEntry> entries = reader.TakeEntries();
        if (!picture)
            __builtin_trap();
        for (const CAtlasEntry& entry : entries)
            if (entry.x < 0 || entry.y < 0 || entry.x + entry.width > picture->GetWidth() ||
                entry.y + entry.height > picture->GetHeight())
                __builtin_trap();
    }
    return 0;
}
