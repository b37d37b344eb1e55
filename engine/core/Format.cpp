/*
 * Formats into a fixed stack buffer and trims a cut result back to a whole UTF-8 character.
 */
#include "core/Format.h"

#include <cstdarg>
#include <cstdio>

namespace Engine
{

std::string Format(const char* iFormat, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, iFormat);
    int written = std::vsnprintf(buffer, sizeof(buffer), iFormat, args);
    va_end(args);
    if (written < 0)
        return std::string();
    // A longer result is cut at 1023 characters; a multi-byte character cut in half is dropped.
    size_t length = static_cast<size_t>(written) < sizeof(buffer) ? static_cast<size_t>(written) : sizeof(buffer) - 1;
    if (static_cast<size_t>(written) >= sizeof(buffer))
    {
        // Steps back over continuation bytes (10xxxxxx) to find the lead byte of the last
        // character.
        size_t start = length;
        while (start > 0 && (static_cast<unsigned char>(buffer[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0)
        {
            unsigned char lead = static_cast<unsigned char>(buffer[start - 1]);
            size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            // If a three-byte character starts at 1021, only 2 of its bytes fit below length 1023,
            // so length drops to 1021.
            if (need > 1 && length - (start - 1) < need)
                length = start - 1;
        }
    }
    return std::string(buffer, length);
}

} // namespace Engine
