// A folder of an effect file: named sub-folders and emitters. The root folder has the empty name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "EmitterDesc.h"

namespace ParticleFx
{

struct CFolderDesc
{
    std::string name;
    std::vector<CFolderDesc> folders;
    std::vector<std::shared_ptr<const CEmitterDesc>> emitters;
};

} // namespace ParticleFx
