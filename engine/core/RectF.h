#pragma once
// A float rectangle given by two corners, the smaller coordinates first; x2 < x1 or y2 < y1 means empty.

#include <string>

namespace Engine
{

class CMatrix3;

struct CRectF
{
    float x1 = 0.0f;
    float y1 = 0.0f;
    float x2 = 0.0f;
    float y2 = 0.0f;

    CRectF() = default;
    CRectF(float iX1, float iY1, float iX2, float iY2) : x1(iX1), y1(iY1), x2(iX2), y2(iY2) {}

    // The conventional "nothing here" value that objects start with as their bounds.
    static CRectF Empty() { return {1.0f, 1.0f, -1.0f, -1.0f}; }

    bool IsEmpty() const { return x2 < x1 || y2 < y1; }
    // Edges included; never true for an empty rectangle.
    bool Contains(float iX, float iY) const
    {
        return !(IsEmpty() || iX < x1 || iX > x2 || iY < y1 || iY > y2);
    }
    bool operator==(const CRectF& iOther) const = default;

    std::string ToText() const;
    static bool FromText(const char* iText, CRectF& oValue);
};

// Replaces a non-empty rectangle by the axis-aligned box around its four mapped corners.
void TransformBounds(CRectF& ioRect, const CMatrix3& iMatrix);

} // namespace Engine
