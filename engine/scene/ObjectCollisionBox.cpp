#include "scene/ObjectCollisionBox.h"

#include "scene/CollisionGeometry.h"
#include "scene/ObjectCollisionPolygon.h"
#include "scene/Polygon.h"

namespace Engine
{

namespace
{

// An object whose box is the empty marker (a polygon or spline without points) has no box to test: it
// contains nothing and meets nothing.
bool HasBox(const CGameObject* iObject)
{
    return iObject && !iObject->GetLocalBounds().IsEmpty();
}

} // namespace

bool CObjectCollisionBox::IsInside(CObjectCollision& iOther)
{
    return mObject && iOther.ContainsBox(*this);
}

bool CObjectCollisionBox::ContainsBox(CObjectCollisionBox& iBox)
{
    return HasBox(mObject) && HasBox(iBox.GetObject()) &&
           QuadContainsQuad(BoxQuad(*mObject), BoxQuad(*iBox.GetObject()));
}

bool CObjectCollisionBox::ContainsPolygon(CObjectCollisionPolygon& iPolygon)
{
    CQuad quad;
    if (!HasBox(mObject) || !iPolygon.GetPolygon() || !iPolygon.ToVertexSpace(BoxQuad(*mObject), quad))
        return false;
    for (const CVector2& vertex : iPolygon.GetPolygon()->GetVertices())
        if (!QuadContainsPoint(quad, vertex))
            return false;
    return true;
}

bool CObjectCollisionBox::Intersects(CObjectCollision& iOther)
{
    return mObject && iOther.IntersectsBox(*this);
}

bool CObjectCollisionBox::IntersectsBox(CObjectCollisionBox& iBox)
{
    return HasBox(mObject) && HasBox(iBox.GetObject()) &&
           QuadsIntersect(BoxQuad(*mObject), BoxQuad(*iBox.GetObject()));
}

bool CObjectCollisionBox::IntersectsPolygon(CObjectCollisionPolygon& iPolygon)
{
    CQuad quad;
    const CQuad world = HasBox(mObject) ? BoxQuad(*mObject) : CQuad();
    if (!HasBox(mObject) || !iPolygon.GetPolygon() || !iPolygon.ToVertexSpace(world, quad))
        return false;
    // Any shared point will do, which covers either shape containing the other; the comparisons run in
    // the polygon's vertex space, where its points are.
    const std::vector<CVector2>& vertices = iPolygon.GetPolygon()->GetVertices();
    for (const CVector2& vertex : vertices)
        if (QuadContainsPoint(quad, vertex))
            return true;
    for (const CVector2& corner : world)
        if (iPolygon.ContainsWorldPoint(corner))
            return true;
    for (size_t i = 0; i < quad.size(); ++i)
        for (size_t j = 0; j < vertices.size(); ++j)
            if (SegmentsCross(quad[i], quad[(i + 1) % quad.size()], vertices[j],
                              vertices[(j + 1) % vertices.size()]))
                return true;
    return false;
}

} // namespace Engine
