#pragma once
// Finds two different names whose keys (a CRC-32 of some form of the name) are equal, by trying names
// until two meet; about 80 000 tries on average.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace Engine::Test
{

template <class KeyFunction>
std::pair<std::string, std::string> FindCrcCollision(const std::string& iPrefix, const std::string& iSuffix,
                                                     KeyFunction iKey)
{
    // Names from a fixed pseudo-random sequence: numbered names differ in too few bits for a CRC, which
    // never maps a short difference to zero, to meet soon.
    std::unordered_map<uint32_t, std::string> seen;
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (uint32_t i = 0; i < (1u << 22); ++i)
    {
        std::string name = iPrefix;
        for (int letter = 0; letter < 12; ++letter)
        {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            name += static_cast<char>('a' + (state >> 33) % 26);
        }
        name += iSuffix;
        auto [it, added] = seen.emplace(iKey(name), name);
        if (!added && it->second != name)
            return {it->second, name};
    }
    return {};
}

} // namespace Engine::Test
