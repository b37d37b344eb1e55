// Text forms of the value types.
#include <algorithm>

#include "core/RGBA.h"
#include "core/Rect.h"
#include "core/RectF.h"
#include "core/TextScanner.h"
#include "core/Vector2.h"

namespace Engine
{

namespace
{

// Reads N floats separated by ";"; all of them or nothing.
template <size_t N> bool ReadFloats(const char* iText, float (&oValues)[N])
{
    CTextScanner scanner(iText);
    for (size_t i = 0; i < N; ++i)
    {
        // Only the second and later values need a separator. Text behind the last value is
        // ignored, so "1;2;3" read as two floats gives 1 and 2.
        if (i > 0 && !scanner.Expect(';'))
            return false;
        double value;
        if (!scanner.ReadDouble(value))
            return false;
        // Values read before a failure are already in the array, which is why the callers pass a
        // local one and copy it after success.
        oValues[i] = static_cast<float>(value);
    }
    return true;
}

template <size_t N> bool ReadIntegers(const char* iText, int64_t (&oValues)[N])
{
    CTextScanner scanner(iText);
    for (size_t i = 0; i < N; ++i)
    {
        if (i > 0 && !scanner.Expect(';'))
            return false;
        // Each part may be decimal, hexadecimal or octal: "0x10;010;3;4" gives 16, 8, 3 and 4.
        if (!scanner.ReadInteger(oValues[i]))
            return false;
    }
    return true;
}

std::string JoinFixed(std::initializer_list<float> iValues)
{
    std::string text;
    for (float value : iValues)
    {
        // A formatted number is never empty, so empty text means the first value. 1.5 and -2
        // become "1.500000;-2.000000".
        if (!text.empty())
            text += ';';
        // Six decimals limit what survives a round trip: 0.0000001 is written as "0.000000".
        text += CTextScanner::FormatFixed(value);
    }
    return text;
}

int32_t ToInt32(int64_t iValue)
{
    // "%i" into a 32-bit int keeps the low bits.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(iValue)));
}

} // namespace

std::string CVector2::ToText() const
{
    return JoinFixed({x, y});
}

bool CVector2::FromText(const char* iText, CVector2& oValue)
{
    float values[2];
    if (!ReadFloats(iText, values))
        return false;
    oValue = {values[0], values[1]};
    return true;
}

std::string CRectF::ToText() const
{
    return JoinFixed({x1, y1, x2, y2});
}

bool CRectF::FromText(const char* iText, CRectF& oValue)
{
    float values[4];
    if (!ReadFloats(iText, values))
        return false;
    oValue = {values[0], values[1], values[2], values[3]};
    return true;
}

std::string CRect::ToText() const
{
    return std::to_string(left) + ';' + std::to_string(top) + ';' + std::to_string(right) + ';' +
           std::to_string(bottom);
}

bool CRect::FromText(const char* iText, CRect& oValue)
{
    int64_t values[4];
    if (!ReadIntegers(iText, values))
        return false;
    // Out-of-range numbers wrap here, unlike colour components, which are clamped.
    oValue = {ToInt32(values[0]), ToInt32(values[1]), ToInt32(values[2]), ToInt32(values[3])};
    return true;
}

CRGBA CRGBA::Between(const CRGBA& iFrom, const CRGBA& iTo, float iFraction)
{
    auto component = [iFraction](uint8_t iA, uint8_t iB)
    {
        // The cast drops the fraction in both directions: halfway from 10 to 15 the step is 2,
        // giving 12; from 15 to 10 it is -2, giving 13.
        const int step = static_cast<int>(iFraction * float(int(iB) - int(iA)));
        // The clamp matters for fractions outside 0..1: from 200 to 250 at 2.0 gives 300, stored
        // as 255.
        return static_cast<uint8_t>(std::clamp(int(iA) + step, 0, 255));
    };
    return CRGBA(component(iFrom.r, iTo.r), component(iFrom.g, iTo.g), component(iFrom.b, iTo.b),
                 component(iFrom.a, iTo.a));
}

std::string CRGBA::ToText() const
{
    return std::to_string(a) + ';' + std::to_string(r) + ';' + std::to_string(g) + ';' + std::to_string(b);
}

bool CRGBA::FromText(const char* iText, CRGBA& oValue)
{
    int64_t values[4];
    if (!ReadIntegers(iText, values))
        return false;
    auto clamp = [](int64_t iValue) { return static_cast<uint8_t>(std::clamp<int64_t>(iValue, 0, 255)); };
    // Alpha comes first, matching ToText. "300;-5;16;0" gives alpha 255, red 0, green 16 and blue
    // 0. Clamping happens in 64 bits, before the narrowing, so 256 becomes 255 and not 0.
    oValue.a = clamp(values[0]);
    oValue.r = clamp(values[1]);
    oValue.g = clamp(values[2]);
    oValue.b = clamp(values[3]);
    return true;
}

} // namespace Engine
