/*
 * Draws the points as one open, untextured strip in a single colour, after shifting them by the
 * pivot into a buffer reused between draws.
 */
#include "scene/Polyline.h"

#include "render/Renderer.h"

namespace Engine
{

CPolyline::CPolyline(const std::string& iName)
    : CPolyObject(iName), mColor("color", CRGBA::White(), CRGBA::White())
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    GetProperties().Add(&mColor);
}

CPolyline::~CPolyline() = default;

void CPolyline::Draw()
{
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer || mVertices.size() < 2)
        return;
    CPolyObject::Draw();
    const CVector2& pivot = GetPivot();
    mPoints.clear();
    for (const CVector2& vertex : mVertices)
        mPoints.push_back(vertex - pivot);
    // Unlike the polygon's outline, the first point is not repeated, so three points give two
    // segments.
    if (!mOperation.SetPoints(OperationLineStrip, mPoints.data(), static_cast<uint32_t>(mPoints.size()),
                              mColor.GetValue()))
        return;
    renderer->SetTexture(0, nullptr);
    renderer->SetAlphaBlend(true);
    renderer->Render(mOperation);
}

} // namespace Engine
