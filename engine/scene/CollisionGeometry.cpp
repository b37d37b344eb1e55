/*
 * Answers point and overlap questions about closed outlines. The quad tests rest on one point
 * test, which settles points near the outline by distance and otherwise adds up the angles the
 * edges span as seen from the point. The overlap test adds edge crossings, for quads that cross
 * without either having a corner in the other. Nothing is kept between calls; an object's box is
 * taken from its current local bounds and world matrix.
 */
#include "scene/CollisionGeometry.h"

#include <cmath>
#include <numbers>

#include "core/Matrix3.h"
#include "scene/GameObject.h"

namespace Engine
{

namespace
{

// Squared distance under which a point is taken to lie on the outline (0.01 units).
constexpr float kOnOutline = 0.0001f;

float SquaredDistanceToSegment(const CVector2& iPoint, const CVector2& iStart, const CVector2& iEnd)
{
    const float dx = iEnd.x - iStart.x, dy = iEnd.y - iStart.y;
    const float px = iPoint.x - iStart.x, py = iPoint.y - iStart.y;
    const float length = dx * dx + dy * dy;
    // t is the nearest position along the segment, clamped to its ends. A zero-length segment,
    // such as a single-point outline makes with itself, is measured from its start.
    float t = length > 0.0f ? (px * dx + py * dy) / length : 0.0f;
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    const float ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

} // namespace

bool OutlineContainsPoint(const CVector2* iPoints, size_t iCount, const CVector2& iPoint)
{
    if (!iPoints || iCount == 0)
        return false;
    const float pi = std::numbers::pi_v<float>;
    float sum = 0.0f;
    for (size_t i = 0; i < iCount; ++i)
    {
        const CVector2& start = iPoints[i];
        const CVector2& end = iPoints[(i + 1) % iCount];
        // An edge through the point sees its ends half a turn apart, and rounding alone decides whether
        // that half turn counts forwards or backwards: boundary points are settled here instead.
        if (SquaredDistanceToSegment(iPoint, start, end) < kOnOutline)
            return true;
        const CVector2 a = start - iPoint, b = end - iPoint;
        // The plain difference can exceed half a turn: from 170 to -170 degrees it is -340, which
        // remainder folds to the true step of 20.
        float angle = std::remainder(std::atan2(b.y, b.x) - std::atan2(a.y, a.x), 2.0f * pi);
        if (angle <= -pi)
            angle += 2.0f * pi;
        sum += angle;
    }
    // An outline that runs once around the point adds up to a full turn either way, and one that
    // does not to about 0; half a turn separates the two despite rounding.
    return std::fabs(sum) > pi;
}

bool QuadContainsPoint(const CQuad& iQuad, const CVector2& iPoint)
{
    return OutlineContainsPoint(iQuad.data(), iQuad.size(), iPoint);
}

bool QuadContainsQuad(const CQuad& iOuter, const CQuad& iInner)
{
    for (const CVector2& corner : iInner)
        if (!QuadContainsPoint(iOuter, corner))
            return false;
    return true;
}

bool QuadsIntersect(const CQuad& iFirst, const CQuad& iSecond)
{
    for (size_t i = 0; i < iFirst.size(); ++i)
        if (QuadContainsPoint(iSecond, iFirst[i]) || QuadContainsPoint(iFirst, iSecond[i]))
            return true;
    for (size_t i = 0; i < iFirst.size(); ++i)
        for (size_t j = 0; j < iSecond.size(); ++j)
            if (SegmentsCross(iFirst[i], iFirst[(i + 1) % iFirst.size()], iSecond[j],
                              iSecond[(j + 1) % iSecond.size()]))
                return true;
    return false;
}

bool SegmentsCross(const CVector2& iA0, const CVector2& iA1, const CVector2& iB0, const CVector2& iB1)
{
    const CVector2 a = iA1 - iA0, b = iB1 - iB0;
    const float lengthA = a.x * a.x + a.y * a.y;
    const float lengthB = b.x * b.x + b.y * b.y;
    // Both lengths are squared, so 1e-8 means 0.0001 units; the negated comparison also turns away
    // NaN.
    if (!(lengthA >= 1e-8f) || !(lengthB >= 1e-8f))
        return false;
    const float cross = a.x * b.y - a.y * b.x;
    if (!(std::fabs(cross / std::sqrt(lengthA * lengthB)) >= 0.0001f))
        return false;
    const CVector2 d = iB0 - iA0;
    // Where the lines meet, as fractions along each segment.
    const float t = (d.x * b.y - d.y * b.x) / cross;
    const float u = (d.x * a.y - d.y * a.x) / cross;
    // The end margin of 0.0001 units becomes a fraction of the length: 0.00001 on a segment 10
    // long.
    const float marginA = 0.0001f / std::sqrt(lengthA);
    const float marginB = 0.0001f / std::sqrt(lengthB);
    return t > marginA && t < 1.0f - marginA && u > marginB && u < 1.0f - marginB;
}

CQuad BoxQuad(const CGameObject& iObject)
{
    const CRectF& box = iObject.GetLocalBounds();
    const CMatrix3& world = iObject.GetWorldMatrix();
    return {world.Transform({box.x1, box.y1}), world.Transform({box.x2, box.y1}),
            world.Transform({box.x2, box.y2}), world.Transform({box.x1, box.y2})};
}

CQuad TransformQuad(const CQuad& iQuad, const CMatrix3& iMatrix)
{
    return {iMatrix.Transform(iQuad[0]), iMatrix.Transform(iQuad[1]), iMatrix.Transform(iQuad[2]),
            iMatrix.Transform(iQuad[3])};
}

} // namespace Engine
