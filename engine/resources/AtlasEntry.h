#pragma once
// One rectangle of an atlas picture, in atlas pixels, with the hit mask stored for it (possibly empty).

#include <cstdint>
#include <vector>

namespace Engine
{

struct CAtlasEntry
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    // One bit per pixel of the rectangle, row-major, set where it is opaque.
    std::vector<bool> mask;
};

} // namespace Engine
