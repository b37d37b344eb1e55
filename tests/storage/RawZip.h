/*
 * Assembles a whole archive in memory from a list of entries and a description of the end record.
 * BuildRawZip works out matching values for the local headers, the central directory and the end
 * record, and an optional override replaces a value just where it is written. The setters return
 * the object itself, so a test can describe its one deviation in a single expression. Nothing is
 * checked for consistency: what the caller doesn't override stays well formed, which leaves the
 * deviation as the only reason for a reader to refuse the result.
 */
#pragma once
// Builds zip archives byte by byte, including forms the engine's writer never produces: data
// descriptors, wrong sizes and offsets, foreign methods, damaged records.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Crc32.h"
#include "storage/ZipRecords.h"

namespace Engine::Test
{

// Method, Flags, Size and Descriptor act on both headers of the entry. The Local and Central
// setters change one side only, which is how a test makes the two disagree.
struct CRawEntry
{
    CRawEntry(std::string iName, std::string iData) : name(std::move(iName)), data(std::move(iData)) {}
    CRawEntry& Method(uint16_t iValue)
    {
        method = iValue;
        return *this;
    }
    CRawEntry& Flags(uint16_t iValue)
    {
        flags = iValue;
        return *this;
    }
    // Needed for packed data, because BuildRawZip doesn't inflate anything and would otherwise
    // give the packed size as the uncompressed one.
    CRawEntry& Size(uint32_t iValue)
    {
        size = iValue;
        return *this;
    }
    CRawEntry& Descriptor()
    {
        descriptor = true;
        return *this;
    }
    CRawEntry& LocalMethod(uint16_t iValue)
    {
        localMethod = iValue;
        return *this;
    }
    CRawEntry& LocalSignature(uint32_t iValue)
    {
        localSignature = iValue;
        return *this;
    }
    CRawEntry& CentralOffset(uint32_t iValue)
    {
        centralOffset = iValue;
        return *this;
    }
    CRawEntry& CentralCompressedSize(uint32_t iValue)
    {
        centralCompressedSize = iValue;
        return *this;
    }
    CRawEntry& CentralSize(uint32_t iValue)
    {
        centralSize = iValue;
        return *this;
    }
    CRawEntry& CentralSignature(uint32_t iValue)
    {
        centralSignature = iValue;
        return *this;
    }
    // Changes the length field alone; the name is still written in full. A length of 300 for the
    // name "a" therefore points far past the single byte that follows the fixed part.
    CRawEntry& CentralNameLength(uint16_t iValue)
    {
        centralNameLength = iValue;
        return *this;
    }

    std::string name;
    // The bytes as they lie in the archive (already compressed for method 8).
    std::string data;
    uint16_t method = 0;
    uint16_t flags = 0;
    // The uncompressed size; the data's size when not given.
    std::optional<uint32_t> size;
    // Sizes only in a descriptor after the data, zeros in the local header.
    bool descriptor = false;
    std::optional<uint16_t> localMethod;
    std::optional<uint32_t> localSignature;
    // Central directory overrides.
    std::optional<uint32_t> centralOffset;
    std::optional<uint32_t> centralCompressedSize;
    std::optional<uint32_t> centralSize;
    std::optional<uint32_t> centralSignature;
    std::optional<uint16_t> centralNameLength;
};

// Fields left unset are filled from what was really written, so a default CRawEnd closes the
// archive correctly.
struct CRawEnd
{
    CRawEnd& Comment(std::string iValue)
    {
        comment = std::move(iValue);
        return *this;
    }
    // Independent of the comment itself: with "abc" and a length of 40 the record promises 37
    // bytes that don't exist.
    CRawEnd& CommentLength(uint16_t iValue)
    {
        commentLength = iValue;
        return *this;
    }
    CRawEnd& Count(uint16_t iValue)
    {
        count = iValue;
        return *this;
    }
    CRawEnd& DirectorySize(uint32_t iValue)
    {
        directorySize = iValue;
        return *this;
    }
    CRawEnd& DirectoryOffset(uint32_t iValue)
    {
        directoryOffset = iValue;
        return *this;
    }
    // The gap isn't counted in the default directory size. To have it read as part of the
    // directory, a test must enlarge DirectorySize by the gap's length too.
    CRawEnd& Gap(std::string iValue)
    {
        gap = std::move(iValue);
        return *this;
    }

    std::string comment;
    std::optional<uint16_t> commentLength;
    std::optional<uint16_t> count;
    std::optional<uint32_t> directorySize;
    std::optional<uint32_t> directoryOffset;
    // Bytes between the central directory and the end record.
    std::string gap;
};

inline std::string BuildRawZip(const std::vector<CRawEntry>& iEntries, const CRawEnd& iEnd = CRawEnd())
{
    using namespace Zip;
    std::string archive;
    std::string directory;
    for (const CRawEntry& entry : iEntries)
    {
        // Taken before anything of this entry is written, so it is the position of the local
        // header, which the central record has to point at.
        const uint32_t offset = static_cast<uint32_t>(archive.size());
        const uint32_t size = entry.size.value_or(static_cast<uint32_t>(entry.data.size()));
        const uint32_t packed = static_cast<uint32_t>(entry.data.size());
        // Stored data is the content itself, so its CRC can be computed here. For other methods
        // the unpacked content isn't at hand and the field becomes 0.
        const uint32_t crc = entry.method == kMethodStored ? Crc32(entry.data.data(), entry.data.size()) : 0;
        const uint16_t flags = entry.flags | (entry.descriptor ? kFlagDescriptor : 0);

        Put32(archive, entry.localSignature.value_or(kLocalSignature));
        Put16(archive, 20);
        Put16(archive, flags);
        Put16(archive, entry.localMethod.value_or(entry.method));
        Put16(archive, 0);
        Put16(archive, 0x21);
        // A reader that trusted this header would see an entry of length 0; it has to take the
        // sizes from the central record, which gets them in either case.
        Put32(archive, entry.descriptor ? 0 : crc);
        Put32(archive, entry.descriptor ? 0 : packed);
        Put32(archive, entry.descriptor ? 0 : size);
        Put16(archive, static_cast<uint16_t>(entry.name.size()));
        Put16(archive, 0);
        archive += entry.name;
        archive += entry.data;
        if (entry.descriptor)
        {
            Put32(archive, kDescriptorSignature);
            Put32(archive, crc);
            Put32(archive, packed);
            Put32(archive, size);
        }

        // Central records collect in a string of their own, because the directory has to follow
        // the last entry's data. The fixed part takes 46 bytes, so an entry named "a" adds 47.
        Put32(directory, entry.centralSignature.value_or(kCentralSignature));
        Put16(directory, 20);
        Put16(directory, 20);
        Put16(directory, flags);
        Put16(directory, entry.method);
        Put16(directory, 0);
        Put16(directory, 0x21);
        Put32(directory, crc);
        Put32(directory, entry.centralCompressedSize.value_or(packed));
        Put32(directory, entry.centralSize.value_or(size));
        Put16(directory, entry.centralNameLength.value_or(static_cast<uint16_t>(entry.name.size())));
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put16(directory, 0);
        Put32(directory, 0);
        Put32(directory, entry.centralOffset.value_or(offset));
        directory += entry.name;
    }
    // Read before the directory is appended, while the archive's size still equals the directory's
    // start.
    const uint32_t directoryOffset = static_cast<uint32_t>(archive.size());
    archive += directory;
    archive += iEnd.gap;
    Put32(archive, kEndSignature);
    Put16(archive, 0);
    Put16(archive, 0);
    // The format holds the count twice, for this disk and for the whole archive. An override goes
    // into both, so the two agree even when they are wrong.
    Put16(archive, iEnd.count.value_or(static_cast<uint16_t>(iEntries.size())));
    Put16(archive, iEnd.count.value_or(static_cast<uint16_t>(iEntries.size())));
    Put32(archive, iEnd.directorySize.value_or(static_cast<uint32_t>(directory.size())));
    Put32(archive, iEnd.directoryOffset.value_or(directoryOffset));
    Put16(archive, iEnd.commentLength.value_or(static_cast<uint16_t>(iEnd.comment.size())));
    archive += iEnd.comment;
    return archive;
}

} // namespace Engine::Test
