/*
 * Reads numbers by moving a cursor over zero-terminated text, and formats doubles through
 * to_chars, which ignores the locale. Each reader skips blanks, then works on a copy of the cursor
 * and stores it back only on success, so after a failure the scanner stands at the first non-blank
 * character. Numbers too large for their type saturate instead of failing.
 */
#include "core/TextScanner.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace Engine
{

void CTextScanner::SkipBlanks()
{
    while (*mCursor && std::isspace(static_cast<unsigned char>(*mCursor)))
        ++mCursor;
}

bool CTextScanner::Expect(char iChar)
{
    SkipBlanks();
    // At the end of the text the terminator does not match a separator, so the cursor cannot run
    // past it.
    if (*mCursor != iChar)
        return false;
    ++mCursor;
    return true;
}

static bool ReadDigits(const char*& ioCursor, int iBase, uint64_t& oValue)
{
    const char* start = ioCursor;
    uint64_t value = 0;
    bool overflow = false;
    for (;;)
    {
        int digit;
        char c = *ioCursor;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        // A digit too big for the base ends the number: in base 8, "19" gives 1 and leaves the
        // "9".
        if (digit >= iBase)
            break;
        // Tests before multiplying, since the product itself could wrap. Digits are still consumed
        // after an overflow, so the cursor ends behind the whole number.
        if (value > (UINT64_MAX - digit) / iBase)
            overflow = true;
        else
            value = value * iBase + digit;
        ++ioCursor;
    }
    oValue = overflow ? UINT64_MAX : value;
    return ioCursor != start;
}

static int64_t ApplySign(bool iNegative, uint64_t iMagnitude)
{
    // Saturate like strtol does instead of wrapping.
    if (iNegative)
        return iMagnitude > uint64_t(INT64_MAX) + 1 ? INT64_MIN : -static_cast<int64_t>(iMagnitude);
    return iMagnitude > uint64_t(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(iMagnitude);
}

bool CTextScanner::ReadDecimal(int64_t& oValue)
{
    SkipBlanks();
    const char* cursor = mCursor;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';
    uint64_t magnitude;
    // Leading zeros mean nothing here: "010" is 10, while ReadInteger makes it 8. A sign without
    // digits fails.
    if (!ReadDigits(cursor, 10, magnitude))
        return false;
    oValue = ApplySign(negative, magnitude);
    mCursor = cursor;
    return true;
}

bool CTextScanner::ReadInteger(int64_t& oValue)
{
    SkipBlanks();
    const char* cursor = mCursor;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';
    uint64_t magnitude = 0;
    if (cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X'))
    {
        const char* hex = cursor + 2;
        if (ReadDigits(hex, 16, magnitude))
            cursor = hex;
        else
            cursor += 1; // a lone "0" followed by an x: the zero is the number
    }
    else if (cursor[0] == '0')
    {
        // The leading zero is itself an octal digit, so this cannot fail and the result needs no
        // check. "010" gives 8; "09" gives 0 and leaves the "9".
        ReadDigits(cursor, 8, magnitude);
    }
    else if (!ReadDigits(cursor, 10, magnitude))
    {
        return false;
    }
    oValue = ApplySign(negative, magnitude);
    mCursor = cursor;
    return true;
}

bool CTextScanner::ReadDouble(double& oValue)
{
    SkipBlanks();
    const char* cursor = mCursor;
    bool negative = false;
    if (*cursor == '+' || *cursor == '-')
        negative = *cursor++ == '-';
    // from_chars takes no leading plus, so the sign is handled above. It does take a minus, so
    // without this test "--5" would be read as 5.
    if (*cursor == '+' || *cursor == '-')
        return false;
    double value = 0.0;
    auto result = std::from_chars(cursor, cursor + std::strlen(cursor), value, std::chars_format::general);
    // from_chars leaves value unchanged here, so the result is chosen from the text: "1e400"
    // becomes infinity, "1e-400" zero.
    if (result.ec == std::errc::result_out_of_range)
    {
        // Keep going like strtod: the magnitude saturates.
        value = HUGE_VAL;
        const char* p = cursor;
        while (*p && (std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'e' || *p == 'E' ||
                      ((*p == '+' || *p == '-') && (p[-1] == 'e' || p[-1] == 'E'))))
            ++p;
        // A tiny value underflows to zero rather than infinity.
        const char* e = std::strpbrk(cursor, "eE");
        // The search runs over the whole rest of the text, so an "e" behind the number must not
        // count.
        if (e && e < p && e[1] == '-')
            value = 0.0;
        result.ptr = p;
    }
    else if (result.ec != std::errc())
    {
        return false;
    }
    oValue = negative ? -value : value;
    mCursor = result.ptr;
    return true;
}

std::string CTextScanner::FormatFixed(double iValue)
{
    // The largest double has 309 digits before the point; with sign, point and six decimals that
    // is 317 characters.
    char buffer[400];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), iValue, std::chars_format::fixed, 6);
    if (result.ec != std::errc())
        return "0.000000";
    return std::string(buffer, result.ptr);
}

std::string CTextScanner::FormatShortest(double iValue)
{
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), iValue);
    if (result.ec != std::errc())
        return "0";
    return std::string(buffer, result.ptr);
}

} // namespace Engine
