#pragma once
// Packs pictures into one atlas picture and writes the atlas file that embeds it (as PNG) with the
// table of rectangles and hit masks. The same pictures in the same order always give the same bytes.

#include <cstdint>
#include <memory>
#include <vector>

#include "resources/AtlasEntry.h"
#include "resources/Bitmap.h"

namespace Engine
{

class CMemoryStream;
class CPictureLoader;

class CAtlasWriter
{
public:
    // The eight header bytes the writer puts first; readers skip them.
    static constexpr char kHeader[8] = {'Q', 'M', 'A', 'T', 'L', 'A', 'S', '1'};

    // iPadding: pixels around each picture, filled with copies of its edge so that filtering at the
    // border never picks up a neighbour.
    explicit CAtlasWriter(int32_t iPadding = 1);

    // The entry index the picture will have; -1 for an empty picture.
    int32_t AddPicture(const CBitmap& iPicture);
    size_t GetPictureCount() const { return mPictures.size(); }

    // Places every picture (tallest first, shelf by shelf) and composes the atlas picture; false when
    // there is nothing to pack or the result would have a side longer than iMaxSide.
    bool Pack(int32_t iMaxSide);
    // After Pack: the composed picture and one entry per added picture, in the order added. A picture
    // with any transparent pixel gets a mask; a fully opaque one needs none.
    const CBitmap& GetPicture() const { return mAtlas; }
    const std::vector<CAtlasEntry>& GetEntries() const { return mEntries; }

    // After Pack: the atlas file, or none when the picture cannot be encoded.
    std::unique_ptr<CMemoryStream> WriteAtlasFile(const CPictureLoader& iLoader) const;
    // An atlas file from a picture file and a table, written as given (tests build damaged files with it).
    static std::unique_ptr<CMemoryStream> WriteAtlasFile(const CMemoryStream& iPictureFile,
                                                         const std::vector<CAtlasEntry>& iEntries);

private:
    int32_t mPadding;
    std::vector<CBitmap> mPictures;
    CBitmap mAtlas;
    std::vector<CAtlasEntry> mEntries;
};

} // namespace Engine
