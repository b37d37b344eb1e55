#pragma once
// Builds a zip archive in memory in the plain form the archive source reads: local header and data per
// file, then the central directory and the end record; fixed timestamps and no extra fields, so the same
// files in the same order always give the same bytes.

#include <memory>
#include <set>
#include <string>

#include "storage/MemoryStream.h"

namespace Engine
{

class CZipWriter
{
public:
    // iName is UTF-8 with "/" separators; a name ending in "/" with no data is a folder entry. False when
    // the name is empty, unsafe, too long or already added, or the archive would outgrow the format.
    bool AddFile(const std::string& iName, const void* iData, uint32_t iSize, bool iDeflate = false);
    // False when the comment is longer than the format allows.
    bool SetComment(const std::string& iComment);
    // The whole archive; the writer is left empty.
    std::unique_ptr<CMemoryStream> Finish();

    uint32_t GetEntryCount() const { return mEntryCount; }

private:
    std::string mData;
    std::string mDirectory;
    std::string mComment;
    std::set<std::string> mNames;
    uint32_t mEntryCount = 0;
};

} // namespace Engine
