/*
 * Parses an atlas file from front to back and hands out its picture and rectangle table. The
 * picture's bytes are first only located, then the table is read, the rectangles are compared with
 * the picture's size, and the pixels are decoded last. Everything is built in locals and reaches
 * the members after the final check.
 */
#include "resources/AtlasReader.h"

#include "core/Format.h"
#include "resources/Bitmap.h"
#include "resources/ByteReader.h"
#include "resources/EmbeddedPicture.h"
#include "storage/MemoryStream.h"

namespace Engine
{

// Returns false so that Read can clear its results, keep the message and leave in one statement.
bool CAtlasReader::Fail(std::string iError)
{
    mPicture.reset();
    mEntries.clear();
    mError = std::move(iError);
    return false;
}

bool CAtlasReader::Read(CMemoryStream& iStream, int32_t iMaxSide)
{
    mPicture.reset();
    mEntries.clear();
    mError.clear();
    if (!iStream.IsOk() || !iStream.GetData())
        return Fail("the file is empty");
    CByteReader reader(iStream.GetData(), iStream.GetSize());

    // The header's bytes are passed over without being looked at.
    if (!reader.Skip(kHeaderSize))
        return Fail("the file ends inside the header");
    uint32_t pictureLength;
    if (!reader.ReadU32(pictureLength))
        return Fail("the file ends before the picture length");
    if (pictureLength == 0)
        return Fail("the picture is missing");
    if (pictureLength > reader.Remaining())
        return Fail(
            Format("the picture length %u exceeds the %zu bytes left", pictureLength, reader.Remaining()));
    // This points into the stream's own data, which must stay in place until the picture is opened
    // below.
    const uint8_t* pictureBytes = reader.Here();
    reader.Skip(pictureLength);

    // The table first: it is cheap to check, the picture is not cheap to decode.
    uint32_t count;
    if (!reader.ReadU32(count))
        return Fail("the file ends before the entry count");
    // Checked before the vector is sized, so a damaged count cannot ask for a huge allocation.
    // With 100 bytes left, 5 entries pass and 6 are refused.
    if (count > reader.Remaining() / kMinEntrySize)
        return Fail(
            Format("the entry count %u exceeds what the %zu bytes left can hold", count, reader.Remaining()));
    std::vector<CAtlasEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        CAtlasEntry& entry = entries[i];
        uint32_t maskLength;
        if (!reader.ReadI32(entry.x) || !reader.ReadI32(entry.y) || !reader.ReadI32(entry.width) ||
            !reader.ReadI32(entry.height) || !reader.ReadU32(maskLength))
            return Fail(Format("the file ends inside entry %u", i));
        if (maskLength > reader.Remaining())
            return Fail(Format("the mask length %u of entry %u exceeds the %zu bytes left", maskLength, i,
                               reader.Remaining()));
        const uint8_t* mask = reader.Here();
        // The file spends a whole byte on each mask pixel, and any nonzero value sets the bit. The
        // length is not compared with the rectangle here; CAtlasTexture ignores a mask whose size
        // does not fit.
        entry.mask.resize(maskLength);
        for (uint32_t bit = 0; bit < maskLength; ++bit)
            entry.mask[bit] = mask[bit] != 0;
        reader.Skip(maskLength);
    }

    // The picture's own header says its size; rectangles are checked against it before decoding.
    CEmbeddedPicture picture;
    std::string error;
    if (!picture.Open(pictureBytes, pictureLength, iMaxSide, error))
        return Fail(std::move(error));
    const int32_t width = picture.GetWidth(), height = picture.GetHeight();
    for (uint32_t i = 0; i < count; ++i)
    {
        const CAtlasEntry& entry = entries[i];
        // The sums are 64-bit because x and width can each be near the 32-bit maximum. Touching
        // the edge is allowed: x 96 with width 32 fits a picture 128 wide. Empty rectangles pass
        // too.
        if (entry.x < 0 || entry.y < 0 || entry.width < 0 || entry.height < 0 ||
            int64_t(entry.x) + entry.width > width || int64_t(entry.y) + entry.height > height)
            return Fail(Format("entry %u (%i, %i, %i x %i) lies outside the %i x %i picture", i, entry.x,
                               entry.y, entry.width, entry.height, width, height));
    }

    std::unique_ptr<CBitmap> pixels = picture.Decode(error);
    if (!pixels)
        return Fail(std::move(error));
    mPicture = std::move(pixels);
    mEntries = std::move(entries);
    return true;
}

std::unique_ptr<CBitmap> CAtlasReader::TakePicture()
{
    return std::move(mPicture);
}

std::vector<CAtlasEntry> CAtlasReader::TakeEntries()
{
    return std::move(mEntries);
}

} // namespace Engine
