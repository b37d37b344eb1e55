// Writes folders of emitter descriptions as an effect file (FORMAT.md); each picture is stored once
// however many frames show it. The output is only as sound as its input: callers read it back with
// CEffectReader to learn whether it is within the format's limits.
#pragma once

#include <string>

#include "FolderDesc.h"

namespace ParticleFx
{

class CEffectWriter
{
public:
    static std::string Write(const CFolderDesc& iRoot);
};

} // namespace ParticleFx
