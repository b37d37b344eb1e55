/*
 * Serves files out of a zip archive by trusting its central directory only after checking it. The
 * constructor reads the directory through ReadDirectory, which passes each record to AddEntry;
 * that fills the entry and folder tables and their hash indexes, or rejects the whole archive.
 * Afterwards lookups are answered from memory, and Open alone goes back to the file, where it
 * seeks, reads and inflates one entry. Open moves the single position of mArchive, so two threads
 * must not share a source. The operations that would change the archive just panic and fail.
 */
#include "storage/ZipSource.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <zlib.h>

#include "core/Format.h"
#include "core/Panic.h"
#include "core/Crc32.h"
#include "platform/FileSystem.h"
#include "platform/TextConversion.h"
#include "storage/PathUtils.h"
#include "storage/ZipRecords.h"

namespace Engine
{

namespace
{

static_assert(std::endian::native == std::endian::little, "names are hashed as their UTF-16LE bytes");

// The key covers both bytes of each UTF-16 unit, so "ab" hashes four bytes. Different names may
// share a key, which is why FindEntry and FindDirectory also compare the full text.
uint32_t NameKey(const std::u16string& iName)
{
    return Crc32(iName.data(), iName.size() * sizeof(char16_t));
}

// Deflate never packs more than 1032 bytes into one; a larger claim cannot be honest.
constexpr uint64_t kMaxDeflateRatio = 1032;
// A fixed allowance on top of the ratio: an entry of 10 packed bytes may claim at most 10 * 1032 +
// 1024 = 11344 bytes.
constexpr uint64_t kDeflateSlack = 1024;

} // namespace

CZipSource::CZipSource(const std::u16string& iPath) : mPath(iPath)
{
    // Set before any early return, so even an invalid source reports its kind; callers must test
    // IsValid() separately.
    mKind = KindZip;
    std::unique_ptr<CFileSystem> fileSystem = CFileSystem::Create();
    if (!fileSystem->FileExists(iPath))
        return;
    std::unique_ptr<CFile> file = fileSystem->OpenFile(iPath);
    if (!file)
    {
        Panic("Cannot open archive " + ToNarrow(iPath), "ZipSource", __LINE__);
        return;
    }
    mArchive = std::make_unique<CFileStream>(std::move(file));
    std::string error;
    if (!ReadDirectory(error))
    {
        Panic(Format("Damaged archive %s: %s", ToNarrow(iPath).c_str(), error.c_str()), "ZipSource",
              __LINE__);
        // Records accepted before the damage was found are dropped too, so lookups on the invalid
        // source find nothing.
        Clear();
        mArchive.reset();
        return;
    }
    // The archive's own path acts as a folder: "x/Assets.zip" becomes "x/Assets.zip/", and
    // GetFullPath appends the entry name to it.
    mRoot = NormalizeDirPath(iPath, true);
    mValid = true;
}

CZipSource::~CZipSource()
{
    Clear();
    mArchive.reset();
}

void CZipSource::Clear()
{
    // The indexes and the folders' file lists hold raw pointers, so they go before the vectors
    // that own the objects.
    mEntryIndex.clear();
    mDirectoryIndex.clear();
    mDirectories.clear();
    mEntries.clear();
}

bool CZipSource::SeekTo(uint32_t iOffset)
{
    // The stream seeks by signed 32-bit steps; archives past 2 GiB are reached in pieces.
    mArchive->Seek(0, 0);
    // For offset 3000000000 the first step is 2147483647 and the second 852516353. Seek returns
    // nothing, so the final position is what shows whether the target was reached.
    uint32_t left = iOffset;
    while (left > 0)
    {
        uint32_t step = std::min<uint32_t>(left, INT32_MAX);
        mArchive->Seek(static_cast<int32_t>(step), 1);
        left -= step;
    }
    return mArchive->GetPosition() == iOffset;
}

bool CZipSource::ReadDirectory(std::string& oError)
{
    Clear();
    // The root folder has the empty path and exists even in an archive without entries, so
    // DirExists("") holds for a valid source.
    AddDirectory(std::u16string());

    const uint32_t size = mArchive->GetSize();
    if (size < Zip::kEndSize)
    {
        oError = "too short to be an archive";
        return false;
    }
    // The end record is 22 bytes plus a comment of at most 65535, so it must start within the last
    // 65557 bytes; a smaller file is read whole.
    const uint32_t tailSize = std::min<uint32_t>(size, Zip::kEndSize + Zip::kMaxComment);
    const uint32_t tailStart = size - tailSize;
    std::vector<uint8_t> tail(tailSize);
    if (!SeekTo(tailStart) || !mArchive->Read(tail.data(), tailSize))
    {
        oError = "cannot read the end of the archive";
        return false;
    }

    // The end record is the last signature whose comment reaches exactly to the end of the file; a
    // signature-like run of bytes inside a comment does not qualify.
    const uint8_t* end = nullptr;
    // The search runs backwards from the last place where a full record fits. In a 122-byte file
    // without a comment that is 100, and 100 + 22 + 0 equals the tail size, so it matches at once.
    // The decrement inside the condition lets position 0 be tried without the unsigned counter
    // wrapping.
    for (uint32_t at = tailSize - Zip::kEndSize + 1; at-- > 0;)
    {
        const uint8_t* candidate = tail.data() + at;
        if (Zip::Get32(candidate) == Zip::kEndSignature &&
            uint64_t(at) + Zip::kEndSize + Zip::Get16(candidate + Zip::kEndCommentLength) == tailSize)
        {
            end = candidate;
            break;
        }
    }
    if (!end)
    {
        oError = "end of central directory not found";
        return false;
    }
    const uint32_t endOffset = tailStart + static_cast<uint32_t>(end - tail.data());
    const uint32_t entryCount = Zip::Get16(end + Zip::kEndEntryCount);
    const uint32_t directorySize = Zip::Get32(end + Zip::kEndDirectorySize);
    const uint32_t directoryOffset = Zip::Get32(end + Zip::kEndDirectoryOffset);
    // The size is compared with the room left after the offset, because adding two 32-bit values
    // from the file could wrap. The first test keeps that subtraction from going below zero.
    if (directoryOffset > endOffset || directorySize > endOffset - directoryOffset)
    {
        oError = "central directory lies outside the archive";
        return false;
    }
    // Must be set before the records are walked: AddEntry measures each entry against it, and Open
    // does so again.
    mDataEnd = directoryOffset;

    std::vector<uint8_t> directory(directorySize);
    if (directorySize > 0 && (!SeekTo(directoryOffset) || !mArchive->Read(directory.data(), directorySize)))
    {
        oError = "cannot read the central directory";
        return false;
    }

    uint32_t count = 0;
    size_t at = 0;
    while (at < directory.size())
    {
        const uint8_t* header = directory.data() + at;
        // The fixed part must be present before any field is read from it; the full record size is
        // checked once the three lengths are known.
        if (directory.size() - at < Zip::kCentralSize)
        {
            oError = "central directory is truncated";
            return false;
        }
        if (Zip::Get32(header) != Zip::kCentralSignature)
        {
            oError = "unexpected record in the central directory";
            return false;
        }
        const uint32_t nameLength = Zip::Get16(header + Zip::kCentralNameLength);
        // Name, extra field and comment follow the fixed 46 bytes. A 9-byte name with neither of
        // the others makes a record of 55 bytes, and the next header starts right there.
        const uint32_t recordSize = Zip::kCentralSize + nameLength +
                                    Zip::Get16(header + Zip::kCentralExtraLength) +
                                    Zip::Get16(header + Zip::kCentralCommentLength);
        if (directory.size() - at < recordSize)
        {
            oError = "central directory is truncated";
            return false;
        }
        if (nameLength >= Zip::kMaxNameLength)
        {
            oError = "entry name too long";
            return false;
        }
        std::string name(reinterpret_cast<const char*>(header + Zip::kCentralSize), nameLength);
        if (!AddEntry(header, name, oError))
        {
            oError += ": " + name;
            return false;
        }
        ++count;
        at += recordSize;
    }
    // The walk is driven by the directory's byte size, so the count serves as a cross-check.
    // Folder records and repeated names are counted as well.
    if (count != entryCount)
    {
        oError = Format("central directory holds %u entries, the end record says %u", count, entryCount);
        return false;
    }
    return true;
}

bool CZipSource::AddEntry(const uint8_t* iHeader, const std::string& iName, std::string& oError)
{
    auto entry = std::make_unique<CZipEntry>();
    entry->flags = Zip::Get16(iHeader + Zip::kCentralFlags);
    entry->method = Zip::Get16(iHeader + Zip::kCentralMethod);
    entry->compressedSize = Zip::Get32(iHeader + Zip::kCentralCompressedSize);
    entry->size = Zip::Get32(iHeader + Zip::kCentralSize32);
    entry->localOffset = Zip::Get32(iHeader + Zip::kCentralLocalOffset);

    if (iName.empty())
    {
        oError = "entry without a name";
        return false;
    }
    // In the zip format this value marks a number kept in a 64-bit extra field, so it cannot be
    // used as a real size or offset.
    if (entry->compressedSize == UINT32_MAX || entry->size == UINT32_MAX || entry->localOffset == UINT32_MAX)
    {
        oError = "64-bit archive entries are not supported";
        return false;
    }
    // Checked here, against the archive's real size, so no later read or allocation trusts a bad number.
    if (uint64_t(entry->localOffset) + Zip::kLocalSize + iName.size() + entry->compressedSize > mDataEnd)
    {
        oError = "entry data lies outside the archive";
        return false;
    }
    // The bounds test above used the compressed size, but Open reads a stored entry by its plain
    // size; equality makes the one test cover both.
    if (entry->method == Zip::kMethodStored && entry->compressedSize != entry->size)
    {
        oError = "stored entry with differing sizes";
        return false;
    }
    // Open allocates the claimed size before inflating, so a tiny entry must not be able to demand
    // a huge buffer.
    if (entry->method == Zip::kMethodDeflated &&
        entry->size > uint64_t(entry->compressedSize) * kMaxDeflateRatio + kDeflateSlack)
    {
        oError = "implausible uncompressed size";
        return false;
    }

    entry->fullName = ToWide(iName);
    // A name ending in "/" only announces a folder.
    if (entry->fullName.back() == u'/')
    {
        AddDirectory(NormalizeDirPath(entry->fullName, false));
        return true;
    }
    // "a/b/c.png" splits into the folder "a/b" and the file name "c.png"; a name without a slash
    // belongs to the root, whose path is empty.
    size_t slash = entry->fullName.rfind(u'/');
    std::u16string directoryPath;
    if (slash == std::u16string::npos)
    {
        entry->fileName = entry->fullName;
    }
    else
    {
        directoryPath = entry->fullName.substr(0, slash);
        entry->fileName = entry->fullName.substr(slash + 1);
    }
    // Fetched before the duplicate check since both branches edit its file list. Equal full names
    // mean equal folders, so an earlier entry is in this same list.
    CZipDirectory* directory = AddDirectory(directoryPath);

    // A repeated name: the later entry takes the earlier one's place, so the name is listed once.
    if (CZipEntry* earlier = FindEntry(entry->fullName))
    {
        uint32_t key = NameKey(earlier->fullName);
        // Entries with other names may share the key, so the slot is found by pointer, not by key
        // alone.
        for (auto [it, last] = mEntryIndex.equal_range(key); it != last; ++it)
            if (it->second == earlier)
            {
                it->second = entry.get();
                break;
            }
        std::replace(directory->files.begin(), directory->files.end(), earlier, entry.get());
    }
    else
    {
        mEntryIndex.emplace(NameKey(entry->fullName), entry.get());
        directory->files.push_back(entry.get());
    }
    // The indexes already hold the raw pointer. It stays valid because the vector moves the owning
    // pointers, not the entries; a replaced entry also remains owned here.
    mEntries.push_back(std::move(entry));
    return true;
}

// Returns the existing folder or creates it with its missing parents: "a/b" first adds "a", which
// in turn finds the root. Repeated calls with one path therefore give the same object.
CZipDirectory* CZipSource::AddDirectory(const std::u16string& iPath)
{
    if (CZipDirectory* known = FindDirectory(iPath))
        return known;
    // Parent folders exist too, as they do on disk, even when they hold no files of their own.
    if (!iPath.empty())
    {
        size_t slash = iPath.rfind(u'/');
        AddDirectory(slash == std::u16string::npos ? std::u16string() : iPath.substr(0, slash));
    }
    auto directory = std::make_unique<CZipDirectory>();
    directory->path = iPath;
    CZipDirectory* added = directory.get();
    mDirectoryIndex.emplace(NameKey(iPath), added);
    mDirectories.push_back(std::move(directory));
    return added;
}

CZipEntry* CZipSource::FindEntry(const std::u16string& iName) const
{
    for (auto [it, last] = mEntryIndex.equal_range(NameKey(iName)); it != last; ++it)
        if (it->second->fullName == iName)
            return it->second;
    return nullptr;
}

CZipDirectory* CZipSource::FindDirectory(const std::u16string& iPath) const
{
    for (auto [it, last] = mDirectoryIndex.equal_range(NameKey(iPath)); it != last; ++it)
        if (it->second->path == iPath)
            return it->second;
    return nullptr;
}

// Reports the reason and yields the null result, so that Open can refuse an entry in a single
// return statement.
std::unique_ptr<CMemoryStream> CZipSource::Refuse(const CZipEntry& iEntry, const char* iReason)
{
    Panic(Format("Cannot read %s from archive %s: %s", ToNarrow(iEntry.fullName).c_str(),
                 ToNarrow(mPath).c_str(), iReason),
          "ZipSource", __LINE__);
    return nullptr;
}

std::u16string CZipSource::GetFullPath(const std::u16string& iName)
{
    return mRoot + iName;
}

// A missing name gives null quietly, while an entry that exists but cannot be read is reported
// through Refuse. The returned stream holds its own copy of the data, independent of the archive.
std::unique_ptr<CMemoryStream> CZipSource::Open(const std::u16string& iName)
{
    if (!mValid)
        return nullptr;
    CZipEntry* entry = FindEntry(iName);
    if (!entry)
        return nullptr;
    // Encryption and method are tested here and not in AddEntry, so one such entry does not make
    // the rest of the archive unusable. FileExists can thus be true for a file that Open refuses.
    if (entry->flags & Zip::kFlagEncrypted)
        return Refuse(*entry, "encrypted entries are not supported");
    if (entry->method != Zip::kMethodStored && entry->method != Zip::kMethodDeflated)
        return Refuse(*entry, "unsupported compression method");

    // The local header has to be read because its name and extra lengths decide where the data
    // begins, and the extra length may differ from the central directory's.
    uint8_t local[Zip::kLocalSize];
    if (!SeekTo(entry->localOffset) || !mArchive->Read(local, sizeof(local)) ||
        Zip::Get32(local) != Zip::kLocalSignature)
        return Refuse(*entry, "damaged local header");
    if (Zip::Get16(local + Zip::kLocalMethod) != entry->method)
        return Refuse(*entry, "local header disagrees with the central directory");
    // The local sizes may be zero (they then follow the data); the central directory's are the real ones.
    uint64_t dataOffset = uint64_t(entry->localOffset) + Zip::kLocalSize +
                          Zip::Get16(local + Zip::kLocalNameLength) +
                          Zip::Get16(local + Zip::kLocalExtraLength);
    // AddEntry could not count the local extra field, so the range is tested again with the real
    // start. Passing also proves that the offset fits the 32-bit cast below.
    if (dataOffset + entry->compressedSize > mDataEnd)
        return Refuse(*entry, "entry data lies outside the archive");
    if (!SeekTo(static_cast<uint32_t>(dataOffset)))
        return Refuse(*entry, "entry data lies outside the archive");

    // The data is written straight into the stream's buffer, so its capacity must match the entry
    // size before anything is read or inflated.
    auto stream = std::make_unique<CMemoryStream>(1024, nullptr, entry->size);
    if (!stream->IsOk() || stream->GetCapacity() != entry->size)
        return nullptr;
    if (entry->method == Zip::kMethodStored)
    {
        if (entry->size > 0 && !mArchive->Read(stream->GetData(), entry->size))
            return Refuse(*entry, "data truncated");
        return stream;
    }

    std::vector<uint8_t> packed(entry->compressedSize);
    if (!packed.empty() && !mArchive->Read(packed.data(), entry->compressedSize))
        return Refuse(*entry, "data truncated");
    // Zip entries hold raw deflate data; the negative window size tells zlib to expect no header
    // or checksum around it.
    z_stream inflater{};
    if (inflateInit2(&inflater, -MAX_WBITS) != Z_OK)
        return Refuse(*entry, "cannot start decompression");
    inflater.next_in = packed.data();
    inflater.avail_in = static_cast<uInt>(packed.size());
    // zlib wants somewhere to write even when nothing is expected.
    uint8_t none = 0;
    inflater.next_out = entry->size > 0 ? stream->GetData() : &none;
    inflater.avail_out = entry->size;
    // All input and the full output space are supplied at once, so a single call must reach the
    // end of the stream.
    int result = inflate(&inflater, Z_FINISH);
    uLong produced = inflater.total_out;
    inflateEnd(&inflater);
    // Both tests are needed: a stream can end properly yet yield fewer bytes than the directory
    // promised, which would leave part of the buffer unfilled.
    if (result != Z_STREAM_END || produced != entry->size)
        return Refuse(*entry, "compressed data is damaged");
    return stream;
}

// The name must match exactly, slashes included. Folder records never enter this index, so a
// folder name gives false.
bool CZipSource::FileExists(const std::u16string& iName)
{
    return FindEntry(iName) != nullptr;
}

// Gives bare file names without their folder and leaves out subfolders. "gfx" and "gfx/" mean the
// same folder, and an empty name means the root.
bool CZipSource::ListFiles(const std::u16string& iDirectory, std::vector<std::u16string>& oNames)
{
    oNames.clear();
    // A folder that is not there lists as empty, as it does on disk.
    if (CZipDirectory* directory = FindDirectory(NormalizeDirPath(iDirectory, false)))
        for (const CZipEntry* entry : directory->files)
            oNames.push_back(entry->fileName);
    return true;
}

// True also for folders that are known just from the path of a file inside them, since AddEntry
// registers those.
bool CZipSource::DirExists(const std::u16string& iName)
{
    return mValid && FindDirectory(NormalizeDirPath(iName, false)) != nullptr;
}

// Empties the output before failing, so a caller that ignores the result sees no old names.
bool CZipSource::ListDirs(const std::u16string&, std::vector<std::u16string>& oNames)
{
    oNames.clear();
    Panic("Function not implemented", "ZipSource", __LINE__);
    return false;
}

bool CZipSource::SaveFile(const std::u16string&, const std::u16string&, const CMemoryStream*)
{
    Panic("Cannot save file info archive", "ZipSource", __LINE__);
    return false;
}

bool CZipSource::DeleteFile(const std::u16string&)
{
    Panic("Cannot delete file from archive", "ZipSource", __LINE__);
    return false;
}

bool CZipSource::CreateDir(const std::u16string&, const std::u16string&)
{
    Panic("Cannot create dir in archive", "ZipSource", __LINE__);
    return false;
}

bool CZipSource::DeleteDir(const std::u16string&)
{
    Panic("Cannot delete dir from archive", "ZipSource", __LINE__);
    return false;
}

} // namespace Engine
