#pragma once
// An integer rectangle; the user of each property says what the four members mean.

#include <cstdint>
#include <string>

namespace Engine
{

struct CRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    CRect() = default;
    CRect(int32_t iLeft, int32_t iTop, int32_t iRight, int32_t iBottom)
        : left(iLeft), top(iTop), right(iRight), bottom(iBottom)
    {
    }

    bool operator==(const CRect& iOther) const = default;

    std::string ToText() const;
    static bool FromText(const char* iText, CRect& oValue);
};

} // namespace Engine
