/*
 * Builds the literal in one pass over the bytes, giving the common control characters their short
 * escapes and the remaining ones a decimal escape.
 */
#include "script/QuoteLuaString.h"

namespace Engine
{

std::string QuoteLuaString(std::string_view iText)
{
    std::string quoted;
    quoted.reserve(iText.size() + 2);
    quoted += '"';
    for (char c : iText)
    {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test for
        // control characters below.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c)
        {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7f)
            {
                // Always three digits: a digit that follows in the text must not extend the escape.
                quoted += '\\';
                // Lua reads these digits as decimal, not octal: byte 27 becomes \027.
                quoted += static_cast<char>('0' + byte / 100);
                quoted += static_cast<char>('0' + byte / 10 % 10);
                quoted += static_cast<char>('0' + byte % 10);
            }
            else
            {
                quoted += c;
            }
        }
    }
    quoted += '"';
    return quoted;
}

} // namespace Engine
