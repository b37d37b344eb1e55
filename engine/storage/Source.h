/*
 * Sets the contract through which game files are reached, whatever holds them. Each operation has
 * a default that reports failure or gives back nothing, so a derived source overrides just what it
 * supports. The listing defaults also empty the output, which leaves no stale names with the
 * caller.
 */
#pragma once
// A root (a folder or an archive) that names are resolved against: files are opened, listed and written there.

#include <memory>
#include <string>
#include <vector>

#include "storage/MemoryStream.h"

namespace Engine
{

class CSource
{
public:
    enum Kind
    {
        KindNone = 0,
        KindFolder = 1,
        KindZip = 2
    };

    // Owners such as CStore hold sources as CSource pointers, so destruction has to go through the
    // base.
    virtual ~CSource() = default;

    virtual std::u16string GetFullPath(const std::u16string&) { return std::u16string(); }
    // The whole file, or none.
    virtual std::unique_ptr<CMemoryStream> Open(const std::u16string&) { return nullptr; }
    virtual bool FileExists(const std::u16string&) { return false; }
    virtual bool ListFiles(const std::u16string&, std::vector<std::u16string>& oNames)
    {
        oNames.clear();
        return false;
    }
    virtual bool SaveFile(const std::u16string&, const std::u16string&, const CMemoryStream*) { return false; }
    virtual bool DeleteFile(const std::u16string&) { return false; }
    virtual bool DirExists(const std::u16string&) { return false; }
    virtual bool ListDirs(const std::u16string&, std::vector<std::u16string>& oNames)
    {
        oNames.clear();
        return false;
    }
    virtual bool CreateDir(const std::u16string&, const std::u16string&) { return false; }
    virtual bool DeleteDir(const std::u16string&) { return false; }

    // CStore::Init chooses the type of its second assets source by this value.
    Kind GetKind() const { return mKind; }
    bool IsValid() const { return mValid; }

protected:
    Kind mKind = KindNone;
    // Stays false until a derived source declares itself usable; CZipSource sets it as its last
    // construction step.
    bool mValid = false;
};

} // namespace Engine
