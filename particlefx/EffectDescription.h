// Reads the readable description of an effect (XML, see FORMAT.md) with its PNG frame files into folders of
// emitter descriptions, ready for CEffectWriter. Frame files are named relative to the description.
#pragma once

#include <filesystem>
#include <string>

#include "FolderDesc.h"

namespace ParticleFx
{

class CEffectDescription
{
public:
    // False with oError naming the file, element and attribute at fault.
    static bool Load(const std::filesystem::path& iPath, CFolderDesc& oRoot, std::string& oError);
};

} // namespace ParticleFx
