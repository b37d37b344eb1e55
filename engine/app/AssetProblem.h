#pragma once
// One mistake the asset checker found: the file relative to the game's folder, the line (0 when the
// whole file is meant) and what is wrong.

#include <string>

namespace Engine
{

struct CAssetProblem
{
    std::string file;
    int line = 0;
    std::string message;

    // "FILE:LINE: message".
    std::string ToText() const { return file + ":" + std::to_string(line) + ": " + message; }
    bool operator==(const CAssetProblem&) const = default;
};

} // namespace Engine
