/*
 * Builds, combines and inverts 3x3 matrices for row vectors, so the factors of a product apply
 * from left to right. The builders start from the identity set by the constructor and write just
 * the cells that differ. PostMultiply and Invert work in a local array before they touch m, and
 * TransformBounds sends the corners of a rectangle through Transform.
 */
#include "core/Matrix3.h"

#include <cmath>
#include <cstring>

#include "core/RectF.h"

namespace Engine
{

void CMatrix3::SetIdentity()
{
    std::memset(m, 0, sizeof(m));
    m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

CMatrix3 CMatrix3::Translation(float iX, float iY)
{
    CMatrix3 result;
    result.m[2][0] = iX;
    result.m[2][1] = iY;
    return result;
}

// The angle is in radians. (1, 0) becomes (c, s), so a quarter turn takes it to about (0, 1).
CMatrix3 CMatrix3::Rotation(float iAngle)
{
    CMatrix3 result;
    float c = std::cos(iAngle);
    float s = std::sin(iAngle);
    result.m[0][0] = c;
    result.m[0][1] = s;
    result.m[1][0] = -s;
    result.m[1][1] = c;
    return result;
}

// The product Scale × Rotation × Translation written out. Scale (2, 3), angle 0 and position (10,
// 20) send (1, 1) to (12, 23).
CMatrix3 CMatrix3::ScaleRotationTranslation(const CVector2& iScale, float iAngle, const CVector2& iPosition)
{
    float c = 1.0f, s = 0.0f;
    if (iAngle != 0.0f)
    {
        c = std::cos(iAngle);
        s = std::sin(iAngle);
    }
    CMatrix3 result;
    result.m[0][0] = iScale.x * c;
    result.m[0][1] = iScale.x * s;
    result.m[1][0] = -iScale.y * s;
    result.m[1][1] = iScale.y * c;
    result.m[2][0] = iPosition.x;
    result.m[2][1] = iPosition.y;
    return result;
}

CMatrix3 CMatrix3::Scale(float iX, float iY)
{
    CMatrix3 result;
    result.m[0][0] = iX;
    result.m[1][1] = iY;
    return result;
}

void CMatrix3::PostMultiply(const CMatrix3& iRight)
{
    // Every cell needs the old values of m, and iRight may be this same matrix, so m is replaced
    // only at the end.
    float product[3][3];
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            product[row][col] =
                m[row][0] * iRight.m[0][col] + m[row][1] * iRight.m[1][col] + m[row][2] * iRight.m[2][col];
    std::memcpy(m, product, sizeof(m));
}

float CMatrix3::Determinant() const
{
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

bool CMatrix3::Invert()
{
    float det = Determinant();
    // A zero or nearly zero scale makes the matrix (nearly) singular: 1/det, or the products with it,
    // overflow into infinities and NaN that would spread into every position computed from the result.
    if (det == 0.0f || !std::isfinite(det))
        return false;
    float inv = 1.0f / det;
    // A det of 1e-40 is not zero, yet its reciprocal exceeds the largest float, about 3.4e38.
    if (!std::isfinite(inv))
        return false;
    float r[3][3];
    // Each cell is the cofactor of the mirrored position times 1/det; the order of the two
    // products carries its sign.
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    // Large cells can still overflow when det and inv are finite, so the results are checked
    // before m is overwritten.
    for (const auto& row : r)
        for (float value : row)
            if (!std::isfinite(value))
                return false;
    std::memcpy(m, r, sizeof(m));
    return true;
}

CVector2 CMatrix3::Transform(const CVector2& iPoint) const
{
    // The point counts as (x, y, 1). Column 2 is ignored, so this holds for affine matrices only.
    return {iPoint.x * m[0][0] + iPoint.y * m[1][0] + m[2][0],
            iPoint.x * m[0][1] + iPoint.y * m[1][1] + m[2][1]};
}

bool CMatrix3::operator==(const CMatrix3& iOther) const
{
    // By bytes 0.0 and -0.0 differ, while a NaN matches one with the same bits.
    return std::memcmp(m, iOther.m, sizeof(m)) == 0;
}

void TransformBounds(CRectF& ioRect, const CMatrix3& iMatrix)
{
    if (ioRect.IsEmpty())
        return;
    // A rotation can put any corner at an extreme, so two are not enough. A unit square turned by
    // 45 degrees gets a box about 1.41 wide.
    CVector2 corners[4] = {
        iMatrix.Transform({ioRect.x1, ioRect.y1}), iMatrix.Transform({ioRect.x2, ioRect.y2}),
        iMatrix.Transform({ioRect.x1, ioRect.y2}), iMatrix.Transform({ioRect.x2, ioRect.y1})};
    CRectF box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const CVector2& corner : corners)
    {
        box.x1 = std::min(box.x1, corner.x);
        box.y1 = std::min(box.y1, corner.y);
        box.x2 = std::max(box.x2, corner.x);
        box.y2 = std::max(box.y2, corner.y);
    }
    ioRect = box;
}

} // namespace Engine
