#pragma once
// Pieces every harness shares: silenced panics, one scratch folder per fuzzer process, and a source
// that serves files from memory. A harness sets up whatever managers its reader needs afresh for each
// input, so a finding replays the same from its file alone.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/Panic.h"
#include "storage/MemoryStream.h"
#include "storage/Source.h"
#include "support/TempDir.h"

namespace Engine::Fuzz
{

// Damaged input is reported through Panic by design; a flood of those lines would bury the fuzzer's own.
inline void SilencePanics()
{
    SetPanicCapture([](const std::string&, const std::string&) {});
}

// The process's scratch folder, removed when the process ends normally.
inline Test::CTempDir& Scratch()
{
    static Test::CTempDir folder;
    return folder;
}

inline std::string ToText(const uint8_t* iData, size_t iSize)
{
    return std::string(reinterpret_cast<const char*>(iData), iSize);
}

inline std::u16string ToU16(const std::string& iText)
{
    return std::u16string(iText.begin(), iText.end());
}

inline std::unique_ptr<CMemoryStream> ToStream(const uint8_t* iData, size_t iSize)
{
    return std::make_unique<CMemoryStream>(1024, iData, static_cast<uint32_t>(iSize));
}

// Files held in memory, named as the engine names them.
class CMapSource : public CSource
{
public:
    CMapSource()
    {
        mKind = KindFolder;
        mValid = true;
    }
    void Put(const std::u16string& iName, const std::string& iContent) { mFiles[iName] = iContent; }
    std::unique_ptr<CMemoryStream> Open(const std::u16string& iName) override
    {
        auto found = mFiles.find(iName);
        if (found == mFiles.end())
            return nullptr;
        return std::make_unique<CMemoryStream>(1024, found->second.data(),
                                               static_cast<uint32_t>(found->second.size()));
    }
    bool FileExists(const std::u16string& iName) override { return mFiles.count(iName) != 0; }

private:
    std::map<std::u16string, std::string> mFiles;
};

} // namespace Engine::Fuzz
