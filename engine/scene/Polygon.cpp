/*
 * Draws a polygon when the configuration asks for it and answers whether a point hits it. Drawing
 * shifts the vertices by the pivot into a reused buffer and chooses the primitive by point count
 * and fill. Hit testing goes the other way, from world to local space and then to the vertices.
 */
#include "scene/Polygon.h"

#include "app/ConfigMan.h"
#include "render/Renderer.h"
#include "scene/CollisionGeometry.h"
#include "scene/ObjectCollisionPolygon.h"

namespace Engine
{

CPolygon::CPolygon(const std::string& iName)
    : CPolyObject(iName), mBackColor("back_color", CRGBA::White(), CRGBA::White()),
      mFill("fill", false, false)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    GetProperties().Add(&mBackColor);
    GetProperties().Add(&mFill);
}

CPolygon::~CPolygon() = default;

void CPolygon::Draw()
{
    CConfigMan* config = CConfigMan::Instance();
    CRenderer* renderer = CRenderer::Instance();
    if (!config || !config->showPolygons.GetValue() || !renderer || mVertices.size() < 2)
        return;
    CPolyObject::Draw();
    const CVector2& pivot = GetPivot();
    mPoints.clear();
    for (const CVector2& vertex : mVertices)
        mPoints.push_back(vertex - pivot);
    int type = OperationLineList;
    if (mPoints.size() > 2 && mFill.GetValue())
        type = OperationTriangleFan;
    else if (mPoints.size() > 2)
    {
        // A strip does not close itself, so the first point is repeated: four vertices become five
        // strip points.
        type = OperationLineStrip;
        mPoints.push_back(mPoints.front());
    }
    if (!mOperation.SetPoints(type, mPoints.data(), static_cast<uint32_t>(mPoints.size()),
                              mBackColor.GetValue()))
        return;
    renderer->SetTexture(0, nullptr);
    renderer->SetAlphaBlend(true);
    renderer->Render(mOperation);
}

std::unique_ptr<CObjectCollision> CPolygon::CreateCollision()
{
    // Replaces the box shape used by the other kinds.
    return std::make_unique<CObjectCollisionPolygon>(this);
}

bool CPolygon::IsPointInside(const CVector2& iPoint)
{
    // The box test comes first and spares most misses the outline test; fewer than three points
    // enclose no area.
    if (mVertices.size() < 3 || !ContainsPointInBox(iPoint))
        return false;
    CVector2 local;
    if (!WorldToLocal(iPoint, local))
        return false;
    // The pivot is added because the stored vertices are unpivoted.
    return OutlineContainsPoint(mVertices.data(), mVertices.size(), local + GetPivot());
}

} // namespace Engine
