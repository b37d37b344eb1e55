#pragma once
// The collision shape of every kind but the polygon: the object's box (its local box in the world). An
// object without a box (the empty marker of a polygon or spline without points) contains and meets nothing.

#include "scene/ObjectCollision.h"

namespace Engine
{

class CObjectCollisionBox : public CObjectCollision
{
public:
    explicit CObjectCollisionBox(CGameObject* iObject) : CObjectCollision(iObject) {}

    bool IsInside(CObjectCollision& iOther) override;
    // Every corner of the other box lies in this one.
    bool ContainsBox(CObjectCollisionBox& iBox) override;
    // Every vertex of the polygon lies in this box; a polygon without vertices is contained.
    bool ContainsPolygon(CObjectCollisionPolygon& iPolygon) override;
    bool Intersects(CObjectCollision& iOther) override;
    bool IntersectsBox(CObjectCollisionBox& iBox) override;
    // A vertex of the polygon in the box, a box corner in the polygon, or crossing edges.
    bool IntersectsPolygon(CObjectCollisionPolygon& iPolygon) override;
};

} // namespace Engine
