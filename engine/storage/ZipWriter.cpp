/*
 * Grows two byte strings in step, one of local headers with file data and one of central directory
 * records, and joins them with an end record when the archive is finished. Adding a file runs its
 * checks and its compression before the first byte is appended, so a refused file leaves both
 * strings, the name set and the entry count as they were. Finishing hands over the bytes and
 * resets the state for another archive.
 */
#include "storage/ZipWriter.h"

#include <vector>
#include <zlib.h>

#include "core/Crc32.h"
#include "platform/TextConversion.h"
#include "storage/PathUtils.h"
#include "storage/ZipRecords.h"

namespace Engine
{

namespace
{

// 1980-01-01 00:00:00, the earliest time the format can express.
constexpr uint16_t kFixedTime = 0;
// Packed as years since 1980 from bit 9 up, month from bit 5 and day in the low five bits, so year
// 0, month 1, day 1 gives 33.
constexpr uint16_t kFixedDate = (0 << 9) | (1 << 5) | 1;
constexpr uint16_t kVersionStored = 10;
constexpr uint16_t kVersionDeflated = 20;
constexpr uint32_t kMaxEntries = 0xFFFF;

// Produces raw deflate data: the negative window bits leave out the zlib header and trailer, which
// zip entries do not carry.
bool Deflate(const void* iData, uint32_t iSize, std::string& oPacked)
{
    z_stream deflater{};
    if (deflateInit2(&deflater, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // The bound covers the worst case for this input, so one call with Z_FINISH can end the
    // stream.
    oPacked.resize(deflateBound(&deflater, iSize));
    uint8_t none = 0;
    // With no input zlib still gets a valid pointer, and avail_in of 0 keeps it from being read.
    deflater.next_in = iSize > 0 ? static_cast<Bytef*>(const_cast<void*>(iData)) : &none;
    deflater.avail_in = iSize;
    deflater.next_out = reinterpret_cast<Bytef*>(oPacked.data());
    deflater.avail_out = static_cast<uInt>(oPacked.size());
    int result = deflate(&deflater, Z_FINISH);
    oPacked.resize(deflater.total_out);
    deflateEnd(&deflater);
    return result == Z_STREAM_END;
}

bool HasNonAscii(const std::string& iText)
{
    // A plain char may be signed, in which case byte 0xC3 would compare as -61; the cast makes it
    // 195.
    for (char c : iText)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

} // namespace

bool CZipWriter::AddFile(const std::string& iName, const void* iData, uint32_t iSize, bool iDeflate)
{
    // Names are compared byte for byte, so two that differ in case count as two entries. The entry
    // limit keeps the count within the 16 bits that Finish writes for it.
    if (iName.empty() || iName.size() >= Zip::kMaxNameLength || !IsSafeRelativePath(ToWide(iName)) ||
        mNames.count(iName) || mEntryCount >= kMaxEntries)
        return false;
    if (iName.back() == '/' && iSize != 0)
        return false;

    std::string packed;
    // Empty files and folder entries are stored even if compression is asked for. Otherwise the
    // packed form is kept even when it comes out larger than the input.
    const bool deflated = iDeflate && iSize > 0;
    if (deflated && !Deflate(iData, iSize, packed))
        return false;
    const char* bytes = deflated ? packed.data() : static_cast<const char*>(iData);
    const uint64_t storedSize = deflated ? packed.size() : iSize;

    // The sums are 64-bit so that an archive too large is seen here instead of wrapping round.
    const uint64_t localOffset = mData.size();
    const uint64_t grownData = localOffset + Zip::kLocalSize + iName.size() + storedSize;
    const uint64_t grownTotal =
        grownData + mDirectory.size() + Zip::kCentralSize + iName.size() + Zip::kEndSize + mComment.size();
    // Offsets and sizes are 32-bit fields, and all-ones means something else to readers.
    if (grownTotal >= UINT32_MAX)
        return false;

    const uint16_t method = deflated ? Zip::kMethodDeflated : Zip::kMethodStored;
    const uint16_t version = deflated ? kVersionDeflated : kVersionStored;
    const uint16_t flags = HasNonAscii(iName) ? Zip::kFlagUtf8 : 0;
    // The checksum covers the original bytes, also when the packed ones are stored.
    const uint32_t crc = iSize > 0 ? Crc32(iData, iSize) : 0;

    std::string& local = mData;
    Zip::Put32(local, Zip::kLocalSignature);
    Zip::Put16(local, version);
    Zip::Put16(local, flags);
    Zip::Put16(local, method);
    Zip::Put16(local, kFixedTime);
    Zip::Put16(local, kFixedDate);
    Zip::Put32(local, crc);
    Zip::Put32(local, static_cast<uint32_t>(storedSize));
    Zip::Put32(local, iSize);
    Zip::Put16(local, static_cast<uint16_t>(iName.size()));
    Zip::Put16(local, 0);
    local += iName;
    if (storedSize > 0)
        local.append(bytes, storedSize);

    std::string& central = mDirectory;
    Zip::Put32(central, Zip::kCentralSignature);
    // The central record has one version field more than the local header: the version it was made
    // by, then the version needed to extract it.
    Zip::Put16(central, kVersionDeflated);
    Zip::Put16(central, version);
    Zip::Put16(central, flags);
    Zip::Put16(central, method);
    Zip::Put16(central, kFixedTime);
    Zip::Put16(central, kFixedDate);
    Zip::Put32(central, crc);
    Zip::Put32(central, static_cast<uint32_t>(storedSize));
    Zip::Put32(central, iSize);
    Zip::Put16(central, static_cast<uint16_t>(iName.size()));
    Zip::Put16(central, 0); // extra field
    Zip::Put16(central, 0); // comment
    Zip::Put16(central, 0); // disk
    Zip::Put16(central, 0); // internal attributes
    Zip::Put32(central, 0); // external attributes
    // Valid because mData becomes the very start of the archive, so an offset in it is an offset
    // in the file.
    Zip::Put32(central, static_cast<uint32_t>(localOffset));
    central += iName;

    mNames.insert(iName);
    ++mEntryCount;
    return true;
}

bool CZipWriter::SetComment(const std::string& iComment)
{
    if (iComment.size() > Zip::kMaxComment)
        return false;
    mComment = iComment;
    return true;
}

std::unique_ptr<CMemoryStream> CZipWriter::Finish()
{
    std::string archive = std::move(mData);
    // Taken before the directory is appended, while the size is still where the directory begins.
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += mDirectory;
    Zip::Put32(archive, Zip::kEndSignature);
    Zip::Put16(archive, 0);
    Zip::Put16(archive, 0);
    // Entries on this disk, then entries in total; the same number, as the archive is a single
    // disk.
    Zip::Put16(archive, static_cast<uint16_t>(mEntryCount));
    Zip::Put16(archive, static_cast<uint16_t>(mEntryCount));
    Zip::Put32(archive, static_cast<uint32_t>(mDirectory.size()));
    Zip::Put32(archive, directoryOffset);
    Zip::Put16(archive, static_cast<uint16_t>(mComment.size()));
    archive += mComment;

    // A moved-from string has unspecified content, so mData is cleared as well.
    mData.clear();
    mDirectory.clear();
    mComment.clear();
    mNames.clear();
    mEntryCount = 0;
    return std::make_unique<CMemoryStream>(1024, archive.data(), static_cast<uint32_t>(archive.size()));
}

} // namespace Engine
