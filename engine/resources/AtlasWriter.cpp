/*
 * Packs pictures into one atlas picture and writes it in the layout CAtlasReader reads. AddPicture
 * collects copies, Pack places them on horizontal shelves, tallest first, and WriteAtlasFile saves
 * the result, so Pack must succeed before the member WriteAtlasFile returns a file. Entries keep
 * the order of adding, whatever order the pictures were placed in. The static WriteAtlasFile does
 * the byte layout alone and can be given a picture file and table from elsewhere.
 */
#include "resources/AtlasWriter.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "resources/PictureLoader.h"
#include "storage/MemoryStream.h"

namespace Engine
{

namespace
{
// Writes the lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
bool WriteU32(CMemoryStream& oStream, uint32_t iValue)
{
    uint8_t bytes[4] = {uint8_t(iValue), uint8_t(iValue >> 8), uint8_t(iValue >> 16), uint8_t(iValue >> 24)};
    return oStream.Write(bytes, 4);
}

// Repeats the picture's outer rows and columns into the padding around it.
void ExtrudeEdges(CBitmap& ioAtlas, const CAtlasEntry& iEntry, int32_t iPadding)
{
    // x1 and y1 are the last column and row inside the picture, not one past them.
    int32_t x0 = iEntry.x, y0 = iEntry.y, x1 = iEntry.x + iEntry.width - 1, y1 = iEntry.y + iEntry.height - 1;
    for (int32_t k = 1; k <= iPadding; ++k)
        for (int32_t x = x0; x <= x1; ++x)
        {
            ioAtlas.SetColor(x, y0 - k, ioAtlas.GetColor(x, y0));
            ioAtlas.SetColor(x, y1 + k, ioAtlas.GetColor(x, y1));
        }
    // Runs after the rows and covers the padded height, so the corners are filled too. For a
    // picture at (2, 2) with padding 2, corner (0, 0) copies (2, 0), which the first pass took
    // from (2, 2).
    for (int32_t k = 1; k <= iPadding; ++k)
        for (int32_t y = y0 - iPadding; y <= y1 + iPadding; ++y)
        {
            ioAtlas.SetColor(x0 - k, y, ioAtlas.GetColor(x0, y));
            ioAtlas.SetColor(x1 + k, y, ioAtlas.GetColor(x1, y));
        }
}
} // namespace

CAtlasWriter::CAtlasWriter(int32_t iPadding) : mPadding(std::max(iPadding, 0)) {}

// The returned number is also the picture's entry index after Pack; an empty picture is not added
// and gives -1.
int32_t CAtlasWriter::AddPicture(const CBitmap& iPicture)
{
    if (iPicture.IsEmpty())
        return -1;
    mPictures.push_back(iPicture);
    return int32_t(mPictures.size() - 1);
}

bool CAtlasWriter::Pack(int32_t iMaxSide)
{
    // Cleared first and set again only at the very end, so a failed Pack leaves no older result
    // behind.
    mAtlas = CBitmap();
    mEntries.clear();
    if (mPictures.empty() || iMaxSide <= 0)
        return false;

    // Cells are the pictures with their padding; sizes in 64 bits so that no sum can wrap.
    auto cellWidth = [&](size_t i) { return int64_t(mPictures[i].GetWidth()) + 2 * int64_t(mPadding); };
    auto cellHeight = [&](size_t i) { return int64_t(mPictures[i].GetHeight()) + 2 * int64_t(mPadding); };
    std::vector<size_t> order(mPictures.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Ties keep the order of adding: the result never depends on the sort's whims.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) {
                         return cellHeight(a) != cellHeight(b) ? cellHeight(a) > cellHeight(b)
                                                               : cellWidth(a) > cellWidth(b);
                     });

    int64_t area = 0, widest = 0;
    for (size_t i = 0; i < mPictures.size(); ++i)
    {
        area += cellWidth(i) * cellHeight(i);
        widest = std::max(widest, cellWidth(i));
    }
    // Aims at a square but never narrower than the widest cell. Pictures of 30 x 10 and 20 x 20
    // with padding 1 give cells of 32 x 12 and 22 x 22, area 868, root rounded up to 30, so the
    // width is 32.
    int64_t width = std::max(widest, int64_t(std::ceil(std::sqrt(double(area)))));
    if (width > iMaxSide)
        width = std::max(widest, int64_t(iMaxSide));
    // Still too wide means that a single cell exceeds the limit.
    if (width > iMaxSide)
        return false;

    std::vector<CAtlasEntry> entries(mPictures.size());
    int64_t x = 0, y = 0, shelf = 0, usedWidth = 0;
    for (size_t i : order)
    {
        // Opens a new shelf below the current one. In the example the 22 x 22 cell goes first; 22
        // + 32 exceeds 32, so the other starts at y 22 and its picture lands at (1, 23).
        if (x + cellWidth(i) > width)
        {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // The entry names the picture itself, inside its padding.
        entries[i].x = int32_t(x + mPadding);
        entries[i].y = int32_t(y + mPadding);
        entries[i].width = mPictures[i].GetWidth();
        entries[i].height = mPictures[i].GetHeight();
        x += cellWidth(i);
        usedWidth = std::max(usedWidth, x);
        shelf = std::max(shelf, cellHeight(i));
        if (y + shelf > iMaxSide)
            return false;
    }
    // The example ends with 22 + 12 = 34 rows; the atlas is as wide as its fullest shelf, here 32.
    int64_t height = y + shelf;

    std::unique_ptr<CBitmap> atlas = CBitmap::Create(int32_t(usedWidth), int32_t(height));
    if (!atlas)
        return false;
    for (size_t i = 0; i < mPictures.size(); ++i)
    {
        CAtlasEntry& entry = entries[i];
        CBitmap::Blit(*atlas, mPictures[i], entry.x, entry.y);
        ExtrudeEdges(*atlas, entry, mPadding);
        std::vector<bool> mask = mPictures[i].GetAlphaMask();
        // A mask is kept only if some pixel is clear; an empty one stands for a fully opaque
        // picture.
        if (std::find(mask.begin(), mask.end(), false) != mask.end())
            entry.mask = std::move(mask);
    }
    mAtlas = std::move(*atlas);
    mEntries = std::move(entries);
    return true;
}

std::unique_ptr<CMemoryStream> CAtlasWriter::WriteAtlasFile(const CPictureLoader& iLoader) const
{
    if (mAtlas.IsEmpty())
        return nullptr;
    std::unique_ptr<CMemoryStream> picture = iLoader.SavePicture(mAtlas, CPictureLoader::Png);
    return picture ? WriteAtlasFile(*picture, mEntries) : nullptr;
}

std::unique_ptr<CMemoryStream> CAtlasWriter::WriteAtlasFile(const CMemoryStream& iPictureFile,
                                                            const std::vector<CAtlasEntry>& iEntries)
{
    auto file = std::make_unique<CMemoryStream>(65536);
    // The order must match CAtlasReader::Read: header, picture length, picture, entry count. The
    // first failed write stops the chain.
    bool ok = file->Write(kHeader, sizeof(kHeader)) && WriteU32(*file, iPictureFile.GetSize()) &&
              (iPictureFile.GetSize() == 0 || file->Write(iPictureFile.GetData(), iPictureFile.GetSize())) &&
              iEntries.size() <= UINT32_MAX && WriteU32(*file, uint32_t(iEntries.size()));
    for (size_t i = 0; ok && i < iEntries.size(); ++i)
    {
        const CAtlasEntry& entry = iEntries[i];
        ok = WriteU32(*file, uint32_t(entry.x)) && WriteU32(*file, uint32_t(entry.y)) &&
             WriteU32(*file, uint32_t(entry.width)) && WriteU32(*file, uint32_t(entry.height)) &&
             entry.mask.size() <= UINT32_MAX && WriteU32(*file, uint32_t(entry.mask.size()));
        // Expands the packed bits to one byte a pixel, 0 or 1, so the length written above equals
        // the bytes that follow.
        std::vector<uint8_t> bytes(entry.mask.begin(), entry.mask.end());
        if (ok && !bytes.empty())
            ok = file->Write(bytes.data(), uint32_t(bytes.size()));
    }
    return ok ? std::move(file) : nullptr;
}

} // namespace Engine
