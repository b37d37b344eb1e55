#pragma once
// A 3x3 affine matrix for row vectors: the third row holds the translation.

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
    static CMatrix3 ScaleRotationTranslation(const CVector2& iScale, float iAngle, const CVector2& iPosition);

    // this = this × iRight: apply this matrix first, then iRight.
    void PostMultiply(const CMatrix3& iRight);
    // Adjugate over determinant; returns false and leaves the matrix unchanged when it is singular or so
    // nearly singular that the inverse would not be finite.
    bool Invert();
    float Determinant() const;

    CVector2 Transform(const CVector2& iPoint) const;

    // Byte-wise equality, so the renderer can skip re-sending an unchanged matrix.
    bool operator==(const CMatrix3& iOther) const;
    bool operator!=(const CMatrix3& iOther) const { return !(*this == iOther); }
};

} // namespace Engine
