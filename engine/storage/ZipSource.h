#pragma once
// A read-only source over one zip archive (the game's "Assets.zip"): the central directory is read once,
// then files are served from memory plus one seek and read each. Entries may be stored or deflated.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "storage/FileStream.h"
#include "storage/Source.h"

namespace Engine
{

// One file of the archive as its central directory describes it.
struct CZipEntry
{
    std::u16string fullName;
    // The part after the last "/".
    std::u16string fileName;
    uint16_t flags = 0;
    uint16_t method = 0;
    uint32_t compressedSize = 0;
    uint32_t size = 0;
    uint32_t localOffset = 0;
};

// The files directly inside one folder of the archive, in directory order.
struct CZipDirectory
{
    std::u16string path;
    std::vector<CZipEntry*> files;
};

class CZipSource : public CSource
{
public:
    // Opens the archive and reads its directory. A missing archive leaves the source invalid quietly;
    // a damaged one is reported and refused as a whole.
    explicit CZipSource(const std::u16string& iPath);
    ~CZipSource() override;

    std::u16string GetFullPath(const std::u16string& iName) override;
    std::unique_ptr<CMemoryStream> Open(const std::u16string& iName) override;
    bool FileExists(const std::u16string& iName) override;
    bool ListFiles(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) override;
    bool DirExists(const std::u16string& iName) override;
    bool ListDirs(const std::u16string& iDirectory, std::vector<std::u16string>& oNames) override;
    bool SaveFile(const std::u16string& iDirectory, const std::u16string& iName,
                  const CMemoryStream* iStream) override;
    bool DeleteFile(const std::u16string& iName) override;
    bool CreateDir(const std::u16string& iParent, const std::u16string& iName) override;
    bool DeleteDir(const std::u16string& iName) override;

    const std::vector<std::unique_ptr<CZipEntry>>& GetEntries() const { return mEntries; }

private:
    // False with the reason when the archive is damaged.
    bool ReadDirectory(std::string& oError);
    // Adds one central directory record; false with the reason when it cannot be right.
    bool AddEntry(const uint8_t* iHeader, const std::string& iName, std::string& oError);
    CZipDirectory* AddDirectory(const std::u16string& iPath);
    CZipEntry* FindEntry(const std::u16string& iName) const;
    CZipDirectory* FindDirectory(const std::u16string& iPath) const;
    void Clear();
    bool SeekTo(uint32_t iOffset);
    std::unique_ptr<CMemoryStream> Refuse(const CZipEntry& iEntry, const char* iReason);

    std::u16string mPath;
    std::u16string mRoot;
    std::unique_ptr<CFileStream> mArchive;
    // Where the central directory starts: every entry's data lies before it.
    uint32_t mDataEnd = 0;
    std::vector<std::unique_ptr<CZipEntry>> mEntries;
    std::vector<std::unique_ptr<CZipDirectory>> mDirectories;
    // Keyed by the CRC-32 of the UTF-16 name; the full name decides between entries sharing a key.
    std::multimap<uint32_t, CZipEntry*> mEntryIndex;
    std::multimap<uint32_t, CZipDirectory*> mDirectoryIndex;
};

} // namespace Engine
