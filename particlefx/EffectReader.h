// Reads an effect file (FORMAT.md) into folders of emitter descriptions, checking every count, length,
// offset and value first, so that a damaged file is refused whole and nothing of it is kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "FolderDesc.h"

namespace ParticleFx
{

class CEffectReader
{
public:
    // False with oError naming the first fault; oRoot is only filled on success.
    static bool Read(const void* iData, size_t iSize, CFolderDesc& oRoot, std::string& oError);

    // The only picture check: a PNG signature followed by an IHDR chunk with a sane size.
    static bool CheckPicture(const std::string& iBytes, int32_t& oWidth, int32_t& oHeight);
};

} // namespace ParticleFx
