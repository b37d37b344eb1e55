/*
 * Builds the basic transforms and inverts them. The builders start from the identity that the
 * default constructor sets, so each writes just the elements that differ from it.
 */
#include "core/Matrix3.h"

#include <cmath>
#include <cstring>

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

CMatrix3 CMatrix3::Rotation(float iAngle)
{
    CMatrix3 result;
    float c = std::cos(iAngle);
    float s = std::sin(iAngle);
    // Row vectors put the sine's minus in the second row: a quarter turn takes (1, 0) to about (0,
    // 1).
    result.m[0][0] = c;
    result.m[0][1] = s;
    result.m[1][0] = -s;
    result.m[1][1] = c;
    return result;
}

void CMatrix3::CosSin(float iAngle, float& oCos, float& oSin)
{
    oCos = std::cos(iAngle);
    oSin = std::sin(iAngle);
}

CMatrix3 CMatrix3::Scale(float iX, float iY)
{
    CMatrix3 result;
    result.m[0][0] = iX;
    result.m[1][1] = iY;
    return result;
}

// Expands along the first row; with a last column of 0, 0, 1 the translation drops out, so
// Scale(2, 4) gives 8.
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
    // A tiny non-zero determinant still gets here: 1e-39 has a reciprocal beyond the float range.
    if (!std::isfinite(inv))
        return false;
    // Kept apart from m, since each element reads the old values and a failed check must leave the
    // matrix untouched.
    float r[3][3];
    r[0][0] = (m[1][1] * m[2][2] - m[1][2] * m[2][1]) * inv;
    r[0][1] = (m[0][2] * m[2][1] - m[0][1] * m[2][2]) * inv;
    r[0][2] = (m[0][1] * m[1][2] - m[0][2] * m[1][1]) * inv;
    r[1][0] = (m[1][2] * m[2][0] - m[1][0] * m[2][2]) * inv;
    r[1][1] = (m[0][0] * m[2][2] - m[0][2] * m[2][0]) * inv;
    r[1][2] = (m[0][2] * m[1][0] - m[0][0] * m[1][2]) * inv;
    r[2][0] = (m[1][0] * m[2][1] - m[1][1] * m[2][0]) * inv;
    r[2][1] = (m[0][1] * m[2][0] - m[0][0] * m[2][1]) * inv;
    r[2][2] = (m[0][0] * m[1][1] - m[0][1] * m[1][0]) * inv;
    for (const auto& row : r)
        for (float value : row)
            if (!std::isfinite(value))
                return false;
    std::memcpy(m, r, sizeof(m));
    return true;
}

void TransformBounds(CRectF& ioRect, const CMatrix3& iMatrix)
{
    // Repeated calls can grow the box: a unit square turned by 45 degrees becomes about 1.41 wide.
    ioRect = iMatrix.MapBounds(ioRect);
}

} // namespace Engine
