#pragma once
// File reading shared by the authoring tools: each is one program, so what they share lives in headers.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Engine::Tools
{

// The whole file; false when it cannot be opened or read.
inline bool ReadWhole(const std::filesystem::path& iPath, std::string& oBytes)
{
    std::ifstream file(iPath, std::ios::binary);
    if (!file)
        return false;
    oBytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

} // namespace Engine::Tools
