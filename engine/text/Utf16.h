#pragma once
// Walking UTF-16 text by characters: a surrogate pair is one character, a lone surrogate stands for itself.

#include <cstddef>
#include <string_view>

namespace Engine
{

// The character starting at ioIndex; ioIndex moves past it (by one or two code units).
inline char32_t NextCharacter(std::u16string_view iText, size_t& ioIndex)
{
    char32_t unit = iText[ioIndex++];
    if (unit >= 0xD800 && unit <= 0xDBFF && ioIndex < iText.size())
    {
        char32_t low = iText[ioIndex];
        if (low >= 0xDC00 && low <= 0xDFFF)
        {
            ++ioIndex;
            return 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
        }
    }
    return unit;
}

} // namespace Engine
