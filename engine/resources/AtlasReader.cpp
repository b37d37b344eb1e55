#include "resources/AtlasReader.h"

#include <cstring>

#include "core/Format.h"
#include "resources/Bitmap.h"
#include "resources/PictureLoader.h"
#include "storage/BindableMemoryStream.h"
#include "storage/MemoryStream.h"

namespace Engine
{

namespace
{
// Walks the file's bytes; every read is checked against what is left.
class CCursor
{
public:
    CCursor(const uint8_t* iData, uint32_t iSize) : mData(iData), mSize(iSize) {}

    uint32_t Remaining() const { return mSize - mPosition; }
    uint32_t Position() const { return mPosition; }
    bool Skip(uint32_t iCount)
    {
        if (iCount > Remaining())
            return false;
        mPosition += iCount;
        return true;
    }
    bool ReadU32(uint32_t& oValue)
    {
        if (Remaining() < 4)
            return false;
        const uint8_t* bytes = mData + mPosition;
        oValue = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                 uint32_t(bytes[3]) << 24;
        mPosition += 4;
        return true;
    }
    bool ReadI32(int32_t& oValue)
    {
        uint32_t value;
        if (!ReadU32(value))
            return false;
        std::memcpy(&oValue, &value, sizeof(oValue));
        return true;
    }
    const uint8_t* Here() const { return mData + mPosition; }

private:
    const uint8_t* mData;
    uint32_t mSize;
    uint32_t mPosition = 0;
};
} // namespace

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
    CCursor cursor(iStream.GetData(), iStream.GetSize());

    if (!cursor.Skip(kHeaderSize))
        return Fail("the file ends inside the header");
    uint32_t pictureLength;
    if (!cursor.ReadU32(pictureLength))
        return Fail("the file ends before the picture length");
    if (pictureLength == 0)
        return Fail("the picture is missing");
    if (pictureLength > cursor.Remaining())
        return Fail(
            Format("the picture length %u exceeds the %u bytes left", pictureLength, cursor.Remaining()));
    uint32_t pictureOffset = cursor.Position();
    cursor.Skip(pictureLength);

    // The table first: it is cheap to check, the picture is not cheap to decode.
    uint32_t count;
    if (!cursor.ReadU32(count))
        return Fail("the file ends before the entry count");
    if (count > cursor.Remaining() / kMinEntrySize)
        return Fail(
            Format("the entry count %u exceeds what the %u bytes left can hold", count, cursor.Remaining()));
    std::vector<CAtlasEntry> entries(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        CAtlasEntry& entry = entries[i];
        uint32_t maskLength;
        if (!cursor.ReadI32(entry.x) || !cursor.ReadI32(entry.y) || !cursor.ReadI32(entry.width) ||
            !cursor.ReadI32(entry.height) || !cursor.ReadU32(maskLength))
            return Fail(Format("the file ends inside entry %u", i));
        if (maskLength > cursor.Remaining())
            return Fail(Format("the mask length %u of entry %u exceeds the %u bytes left", maskLength, i,
                               cursor.Remaining()));
        const uint8_t* mask = cursor.Here();
        entry.mask.resize(maskLength);
        for (uint32_t bit = 0; bit < maskLength; ++bit)
            entry.mask[bit] = mask[bit] != 0;
        cursor.Skip(maskLength);
    }

    // The picture's own header says its size; rectangles are checked against it before decoding.
    CPictureLoader* loader = CPictureLoader::Instance();
    if (!loader)
        return Fail("no picture loader");
    CBindableMemoryStream picture;
    if (!picture.Bind(iStream.GetData() + pictureOffset, pictureLength))
        return Fail("the picture cannot be read");
    int32_t width, height;
    if (!loader->ReadPictureSize(picture, width, height) || width <= 0 || height <= 0)
        return Fail("the picture does not decode");
    if (width > iMaxSide || height > iMaxSide)
        return Fail(
            Format("the %i x %i picture exceeds the largest texture side %i", width, height, iMaxSide));
    for (uint32_t i = 0; i < count; ++i)
    {
        const CAtlasEntry& entry = entries[i];
        if (entry.x < 0 || entry.y < 0 || entry.width < 0 || entry.height < 0 ||
            int64_t(entry.x) + entry.width > width || int64_t(entry.y) + entry.height > height)
            return Fail(Format("entry %u (%i, %i, %i x %i) lies outside the %i x %i picture", i, entry.x,
                               entry.y, entry.width, entry.height, width, height));
    }

    std::unique_ptr<CBitmap> pixels = loader->LoadPicture(picture, iMaxSide);
    if (!pixels)
        return Fail("the picture does not decode");
    if (pixels->GetWidth() != width || pixels->GetHeight() != height)
        return Fail("the picture's size differs from its header");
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
