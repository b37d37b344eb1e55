/*
 * Answers containment and overlap for a polygon. The entry calls pass the question to the other
 * shape, which calls back the method for polygons. Box corners are tested against the polygon
 * itself, while another polygon is tested against a temporary box shape made for this one.
 */
#include "scene/ObjectCollisionPolygon.h"

#include "scene/ObjectCollisionBox.h"
#include "scene/Polygon.h"

namespace Engine
{

CObjectCollisionPolygon::CObjectCollisionPolygon(CPolygon* iPolygon)
    : CObjectCollision(iPolygon), mPolygon(iPolygon)
{
}

bool CObjectCollisionPolygon::ContainsWorldPoint(const CVector2& iPoint)
{
    if (!mPolygon)
        return false;
    // With box_boundary set the outline is ignored and the box alone decides.
    return mPolygon->IsBoxBoundary() ? mPolygon->ContainsPointInBox(iPoint) : mPolygon->IsPointInside(iPoint);
}

bool CObjectCollisionPolygon::ToVertexSpace(const CQuad& iWorld, CQuad& oQuad) const
{
    if (!mPolygon)
        return false;
    CMatrix3 toVertices = mPolygon->GetWorldMatrix();
    if (!toVertices.Invert())
        return false;
    // The inverse world matrix leads to local space, where vertex v lies at v - pivot, so the
    // pivot is added back: with pivot (10, 5), local (2, 4) becomes vertex (12, 9).
    toVertices.PostMultiply(CMatrix3::Translation(mPolygon->GetPivot().x, mPolygon->GetPivot().y));
    oQuad = TransformQuad(iWorld, toVertices);
    return true;
}

bool CObjectCollisionPolygon::IsInside(CObjectCollision& iOther)
{
    return mPolygon && iOther.ContainsPolygon(*this);
}

bool CObjectCollisionPolygon::ContainsBox(CObjectCollisionBox& iBox)
{
    if (!mPolygon || !iBox.GetObject() || iBox.GetObject()->GetLocalBounds().IsEmpty())
        return false;
    for (const CVector2& corner : BoxQuad(*iBox.GetObject()))
        if (!ContainsWorldPoint(corner))
            return false;
    return true;
}

bool CObjectCollisionPolygon::ContainsPolygon(CObjectCollisionPolygon& iPolygon)
{
    // The null test comes first because a box shape built on null would call Panic.
    return mPolygon && CObjectCollisionBox(mPolygon).ContainsPolygon(iPolygon);
}

bool CObjectCollisionPolygon::Intersects(CObjectCollision& iOther)
{
    return mPolygon && iOther.IntersectsPolygon(*this);
}

bool CObjectCollisionPolygon::IntersectsBox(CObjectCollisionBox& iBox)
{
    // Overlap is symmetric, so the box's own test can answer.
    return mPolygon && iBox.IntersectsPolygon(*this);
}

bool CObjectCollisionPolygon::IntersectsPolygon(CObjectCollisionPolygon& iPolygon)
{
    // Against another polygon this one stands for its box, which already answers containment too.
    return mPolygon && CObjectCollisionBox(mPolygon).IntersectsPolygon(iPolygon);
}

} // namespace Engine
