#pragma once
// The collision shape of a polygon: boxes are tested against its outline, other polygons against its
// box (so a concave polygon contains whatever lies within its box).

#include "core/Matrix3.h"
#include "scene/CollisionGeometry.h"
#include "scene/ObjectCollision.h"

namespace Engine
{

class CPolygon;
struct CVector2;

class CObjectCollisionPolygon : public CObjectCollision
{
public:
    explicit CObjectCollisionPolygon(CPolygon* iPolygon);

    bool IsInside(CObjectCollision& iOther) override;
    // Every corner of the box passes the polygon's point test (its box test with box_boundary).
    bool ContainsBox(CObjectCollisionBox& iBox) override;
    // As the polygon's box would.
    bool ContainsPolygon(CObjectCollisionPolygon& iPolygon) override;
    bool Intersects(CObjectCollision& iOther) override;
    bool IntersectsBox(CObjectCollisionBox& iBox) override;
    bool IntersectsPolygon(CObjectCollisionPolygon& iPolygon) override;

    CPolygon* GetPolygon() const { return mPolygon; }
    // The point test the polygon is clicked by, on a world point.
    bool ContainsWorldPoint(const CVector2& iPoint);
    // A world quad in the space of the vertices (the inverse world matrix, then the pivot added); false
    // when the polygon is collapsed to nothing and the space cannot be reached.
    bool ToVertexSpace(const CQuad& iWorld, CQuad& oQuad) const;

private:
    CPolygon* mPolygon;
};

} // namespace Engine
