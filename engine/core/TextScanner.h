#pragma once
// Reads numbers and separators from text the way the engine's text forms expect, whatever the
// process locale: leading blanks are skipped, "." is the decimal point, trailing text is allowed.

#include <cstdint>
#include <string>

namespace Engine
{

class CTextScanner
{
public:
    explicit CTextScanner(const char* iText) : mCursor(iText ? iText : "") {}

    // A decimal integer with an optional sign (like "%d").
    bool ReadDecimal(int64_t& oValue);
    // An integer in decimal, 0x hexadecimal or 0 octal (like "%i").
    bool ReadInteger(int64_t& oValue);
    // A floating-point number, exponents, inf and nan included (like "%f").
    bool ReadDouble(double& oValue);
    // Skips blanks, then needs the character.
    bool Expect(char iChar);

    const char* Rest() const { return mCursor; }

    // Formats with six decimals, like "%f", always with ".".
    static std::string FormatFixed(double iValue);
    // Shortest text that reads back to the same double.
    static std::string FormatShortest(double iValue);

private:
    void SkipBlanks();
    const char* mCursor;
};

} // namespace Engine
