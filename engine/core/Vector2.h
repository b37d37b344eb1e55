#pragma once
// A 2D vector of floats: positions, sizes and scales.

#include <string>

namespace Engine
{

struct CVector2
{
    float x = 0.0f;
    float y = 0.0f;

    CVector2() = default;
    CVector2(float iX, float iY) : x(iX), y(iY) {}

    bool operator==(const CVector2& iOther) const = default;
    CVector2 operator+(const CVector2& iOther) const { return {x + iOther.x, y + iOther.y}; }
    CVector2 operator-(const CVector2& iOther) const { return {x - iOther.x, y - iOther.y}; }
    CVector2 operator*(float iFactor) const { return {x * iFactor, y * iFactor}; }

    // Text form "x;y" with six decimals; reading needs both fields.
    std::string ToText() const;
    static bool FromText(const char* iText, CVector2& oValue);
};

} // namespace Engine
