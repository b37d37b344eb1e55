#pragma once
// Reads an atlas file: an 8-byte header, the embedded picture file, then the table of rectangles with
// their hit masks. Every length, count and rectangle is checked against the file and the picture
// before it is used, so a damaged file costs nothing and says what is wrong. Safe on the loading thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "resources/AtlasEntry.h"

namespace Engine
{

class CBitmap;
class CMemoryStream;

class CAtlasReader
{
public:
    static constexpr uint32_t kHeaderSize = 8;
    // Four 32-bit rectangle values and the mask length: the least an entry takes in the file.
    static constexpr uint32_t kMinEntrySize = 20;

    // Reads the whole stream; iMaxSide is the longest picture side accepted (the device's limit). On
    // failure nothing is kept and GetError says why.
    bool Read(CMemoryStream& iStream, int32_t iMaxSide);

    std::unique_ptr<CBitmap> TakePicture();
    std::vector<CAtlasEntry> TakeEntries();
    const std::string& GetError() const { return mError; }

private:
    bool Fail(std::string iError);

    std::unique_ptr<CBitmap> mPicture;
    std::vector<CAtlasEntry> mEntries;
    std::string mError;
};

} // namespace Engine
