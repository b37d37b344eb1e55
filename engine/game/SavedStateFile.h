#pragma once
// The frame around a saved state on disk: a header with a magic, the format version, the body's length and
// its CRC-32, so a cut-short or damaged file is recognised before any manager's state is replaced.

#include <cstdint>
#include <memory>
#include <string>

#include "storage/MemoryStream.h"

namespace Engine
{

class CSavedStateFile
{
public:
    static constexpr char kMagic[8] = {'Q', 'M', 'S', 'T', 'A', 'T', 'E', '\x1a'};
    // Raised whenever a block's layout changes; older files are refused rather than misread.
    static constexpr uint32_t kVersion = 3;
    static constexpr uint32_t kHeaderSize = sizeof(kMagic) + 3 * sizeof(uint32_t);

    // The file: header then the body's bytes.
    static std::unique_ptr<CMemoryStream> Wrap(const CMemoryStream& iBody);
    // The body of a whole, intact file, positioned at its start; null with the reason otherwise.
    static std::unique_ptr<CMemoryStream> Unwrap(const uint8_t* iData, uint32_t iSize, std::string& oReason);
};

} // namespace Engine
