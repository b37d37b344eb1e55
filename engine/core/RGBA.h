#pragma once
// An 8-bit colour; its text form puts alpha first (a;r;g;b).

#include <cstdint>
#include <string>

namespace Engine
{

struct CRGBA
{
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;

    CRGBA() = default;
    CRGBA(uint8_t iR, uint8_t iG, uint8_t iB, uint8_t iA) : r(iR), g(iG), b(iB), a(iA) {}

    static CRGBA White() { return {255, 255, 255, 255}; }
    static CRGBA Black() { return {0, 0, 0, 255}; }

    bool operator==(const CRGBA& iOther) const = default;

    // Each component the fraction of the way from one colour to the other, truncated toward the first.
    static CRGBA Between(const CRGBA& iFrom, const CRGBA& iTo, float iFraction);

    std::string ToText() const;
    // Each component is clamped to 0..255.
    static bool FromText(const char* iText, CRGBA& oValue);
};

} // namespace Engine
