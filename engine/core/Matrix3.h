#pragma once
// A 3x3 affine matrix for row vectors: the third row holds the translation.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/RectF.h"
#include "core/Vector2.h"

namespace Engine
{

class CMatrix3
{
public:
    float m[3][3];

    CMatrix3() { SetIdentity(); }

    void SetIdentity();
    static CMatrix3 Translation(float iX, float iY);
    static CMatrix3 Rotation(float iAngle);
    static CMatrix3 Scale(float iX, float iY);
    // Scale, then rotation, then translation, built at once (what objects compose every time they move);
    // no trigonometry for an angle of 0.
    static CMatrix3 ScaleRotationTranslation(const CVector2& iScale, float iAngle, const CVector2& iPosition)
    {
        float c = 1.0f, s = 0.0f;
        if (iAngle != 0.0f)
            CosSin(iAngle, c, s);
        CMatrix3 result(kUnset);
        result.m[0][0] = iScale.x * c;
        result.m[0][1] = iScale.x * s;
        result.m[0][2] = 0.0f;
        result.m[1][0] = -iScale.y * s;
        result.m[1][1] = iScale.y * c;
        result.m[1][2] = 0.0f;
        result.m[2][0] = iPosition.x;
        result.m[2][1] = iPosition.y;
        result.m[2][2] = 1.0f;
        return result;
    }

    // iLeft × iRight: apply iLeft first, then iRight. Made into a fresh matrix rather than in place, so
    // that composing it for every moved object reads its operands once. Two translations, what most
    // objects and their parents are, come to the sum of their offsets.
    static CMatrix3 Product(const CMatrix3& iLeft, const CMatrix3& iRight)
    {
        CMatrix3 result(kUnset);
        if (iLeft.IsTranslation() && iRight.IsTranslation())
        {
            result.SetTranslation(iLeft.m[2][0] + iRight.m[2][0], iLeft.m[2][1] + iRight.m[2][1]);
            return result;
        }
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                result.m[row][col] = iLeft.m[row][0] * iRight.m[0][col] + iLeft.m[row][1] * iRight.m[1][col] +
                                     iLeft.m[row][2] * iRight.m[2][col];
        return result;
    }
    // Whether the matrix only moves: its first two rows and last column are the identity's (zeros of
    // either sign, as a rotation by 0 leaves them).
    bool IsTranslation() const
    {
        constexpr uint32_t kOne = 0x3f800000u;
        uint32_t word[9];
        std::memcpy(word, m, sizeof(m));
        return ((word[0] ^ kOne) | (word[4] ^ kOne) | (word[8] ^ kOne) |
                ((word[1] | word[2] | word[3] | word[5]) << 1)) == 0;
    }
    // this = this × iRight: apply this matrix first, then iRight.
    void PostMultiply(const CMatrix3& iRight) { *this = Product(*this, iRight); }
    // Adjugate over determinant; returns false and leaves the matrix unchanged when it is singular or so
    // nearly singular that the inverse would not be finite.
    bool Invert();
    float Determinant() const;

    CVector2 Transform(const CVector2& iPoint) const
    {
        return {iPoint.x * m[0][0] + iPoint.y * m[1][0] + m[2][0],
                iPoint.x * m[0][1] + iPoint.y * m[1][1] + m[2][1]};
    }
    // The axis-aligned box around a non-empty rectangle's four mapped corners; an empty one as it is.
    CRectF MapBounds(const CRectF& iRect) const
    {
        if (iRect.IsEmpty())
            return iRect;
        if (IsTranslation())
            return {iRect.x1 + m[2][0], iRect.y1 + m[2][1], iRect.x2 + m[2][0], iRect.y2 + m[2][1]};
        const CVector2 a = Transform({iRect.x1, iRect.y1}), b = Transform({iRect.x2, iRect.y2});
        const CVector2 c = Transform({iRect.x1, iRect.y2}), d = Transform({iRect.x2, iRect.y1});
        return {std::min(std::min(a.x, b.x), std::min(c.x, d.x)),
                std::min(std::min(a.y, b.y), std::min(c.y, d.y)),
                std::max(std::max(a.x, b.x), std::max(c.x, d.x)),
                std::max(std::max(a.y, b.y), std::max(c.y, d.y))};
    }

    // Byte-wise equality, so the renderer can skip re-sending an unchanged matrix.
    bool operator==(const CMatrix3& iOther) const
    {
        uint32_t mine[9], theirs[9];
        std::memcpy(mine, m, sizeof(m));
        std::memcpy(theirs, iOther.m, sizeof(m));
        uint32_t difference = 0;
        for (int i = 0; i < 9; ++i)
            difference |= mine[i] ^ theirs[i];
        return difference == 0;
    }
    bool operator!=(const CMatrix3& iOther) const { return !(*this == iOther); }

private:
    void SetTranslation(float iX, float iY)
    {
        m[0][0] = 1.0f, m[0][1] = 0.0f, m[0][2] = 0.0f;
        m[1][0] = 0.0f, m[1][1] = 1.0f, m[1][2] = 0.0f;
        m[2][0] = iX, m[2][1] = iY, m[2][2] = 1.0f;
    }

    enum Unset
    {
        kUnset
    };
    // For results that set every element themselves.
    explicit CMatrix3(Unset) {}
    static void CosSin(float iAngle, float& oCos, float& oSin);
};

} // namespace Engine
