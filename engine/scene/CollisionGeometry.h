#pragma once
// The plane geometry behind hit tests and collision shapes: the angle-sum point test, box quads and the
// strict segment crossing, shared by objects, collision shapes and the script libraries.

#include <array>
#include <cstddef>

#include "core/Vector2.h"

namespace Engine
{

class CGameObject;
class CMatrix3;

using CQuad = std::array<CVector2, 4>;

// Whether the closed outline through the points (the last joined to the first) winds around the point.
// A point within 0.01 of the outline (a vertex or an edge) counts as inside, so the answer on the
// boundary does not depend on rounding or on the direction the outline runs. Fewer than three points
// enclose nothing; they still answer true on their own points and segment.
bool OutlineContainsPoint(const CVector2* iPoints, size_t iCount, const CVector2& iPoint);
bool QuadContainsPoint(const CQuad& iQuad, const CVector2& iPoint);
// Every corner of the inner quad lies in the outer one.
bool QuadContainsQuad(const CQuad& iOuter, const CQuad& iInner);
// Whether the quads share a point: a corner of one lies in the other (its boundary included) or an edge
// of one crosses an edge of the other. Quads that merely touch therefore intersect, as their point tests
// include the boundary; and quads overlapping along a common edge line, whose edges only meet at ends,
// are caught by their corners.
bool QuadsIntersect(const CQuad& iFirst, const CQuad& iSecond);
// Only a crossing strictly inside both segments, more than 0.0001 from each end, counts: segments that
// merely touch at an end, parallel or collinear segments and segments shorter than 0.0001 never cross.
bool SegmentsCross(const CVector2& iA0, const CVector2& iA1, const CVector2& iB0, const CVector2& iB1);

// An object's box: its local box corners (x1, y1), (x2, y1), (x2, y2), (x1, y2) taken into the world.
CQuad BoxQuad(const CGameObject& iObject);
// The same quad mapped by another matrix.
CQuad TransformQuad(const CQuad& iQuad, const CMatrix3& iMatrix);

} // namespace Engine
