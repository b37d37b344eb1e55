/*
 * Draws a spline as a line strip and keeps the object's bounds around it. The curve itself lives
 * in mSpline, filled from XML, a stream or another object; UpdateBounds and Draw both shift its
 * points by the pivot, so box and line stay in the same local space. The number of steps per curve
 * is a property, held within kMinSegments and kMaxSegments.
 */
#include "scene/BezierSplineObject.h"
#include "core/XmlAttribute.h"

#include <algorithm>

#include "render/Renderer.h"

namespace Engine
{

CBezierSplineObject::CBezierSplineObject(const std::string& iName)
    : CGameObject(iName), mSplineSegments("spline_segments", 20, 0),
      mColor("color", CRGBA::White(), CRGBA::White())
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mSplineSegments.SetSetter(this, &CBezierSplineObject::SetSplineSegmentsValue);
    GetProperties().Add(&mSplineSegments);
    GetProperties().Add(&mColor);
}

CBezierSplineObject::~CBezierSplineObject() = default;

void CBezierSplineObject::SetSplineSegmentsValue(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue)
{
    // Goes through StoreValue because this is the property's own setter.
    iProperty.StoreValue(std::clamp(iValue, kMinSegments, kMaxSegments));
}

void CBezierSplineObject::OnLoaded()
{
    // Brings a value that reached the property without the setter into range before the base class
    // finishes loading.
    mSplineSegments.StoreValue(std::clamp(mSplineSegments.GetValue(), kMinSegments, kMaxSegments));
    CGameObject::OnLoaded();
}

void CBezierSplineObject::UpdateBounds()
{
    const std::vector<CBezierSpline::CPoint>& points = mSpline.GetPoints();
    if (points.empty())
    {
        SetLocalBounds(CRectF::Empty());
        return;
    }
    const CVector2& pivot = GetPivot();
    const CVector2 first = points[0].pos - pivot;
    // Starts from the first point and not from zero, or the box would always stretch to the local
    // origin.
    CRectF box(first.x, first.y, first.x, first.y);
    // A cubic Bezier curve stays inside the hull of its control points, so boxing points and
    // handle ends is enough without sampling. The box can be larger than the visible line, as the
    // outer handles of the two end points count too.
    for (const CBezierSpline::CPoint& point : points)
        for (const CVector2& corner : {point.pos, point.pos + point.left, point.pos + point.right})
        {
            box.x1 = std::min(box.x1, corner.x - pivot.x);
            box.y1 = std::min(box.y1, corner.y - pivot.y);
            box.x2 = std::max(box.x2, corner.x - pivot.x);
            box.y2 = std::max(box.y2, corner.y - pivot.y);
        }
    SetLocalBounds(box);
}

void CBezierSplineObject::Draw()
{
    CRenderer* renderer = CRenderer::Instance();
    const size_t count = mSpline.GetPoints().size();
    if (!renderer || count < 2)
        return;
    CGameObject::Draw();
    // Clamped again because steps is a divisor and sets how many points are built.
    const int32_t steps = std::clamp(mSplineSegments.GetValue(), kMinSegments, kMaxSegments);
    const CVector2& pivot = GetPivot();
    mPoints.clear();
    const int32_t segments = static_cast<int32_t>(count - 1);
    // Steps stop short of t = 1, since that point is the start of the next curve and would be
    // doubled. Three points at 20 steps give 2 * 20 + 1 = 41 strip points, the last one added
    // after the loop.
    for (int32_t i = 0; i < segments; ++i)
        for (int32_t step = 0; step < steps; ++step)
            mPoints.push_back(mSpline.Evaluate(i, static_cast<float>(step) / static_cast<float>(steps)) -
                              pivot);
    mPoints.push_back(mSpline.Evaluate(segments - 1, 1.0f) - pivot);
    if (!mOperation.SetPoints(OperationLineStrip, mPoints.data(), static_cast<uint32_t>(mPoints.size()),
                              mColor.GetValue()))
        return;
    // Unbinds whatever texture was set earlier, so the line shows its plain colour.
    renderer->SetTexture(0, nullptr);
    renderer->SetAlphaBlend(true);
    renderer->Render(mOperation);
}

bool CBezierSplineObject::ReadXml(const pugi::xml_node& iElement)
{
    mSpline.GetPoints().clear();
    pugi::xml_node internal = FindChild(iElement, "INTERNAL");
    // The spline is read before the base attributes; an element without one is rejected before the
    // base class is touched.
    if (!internal || !mSpline.ReadXml(internal))
        return false;
    return CGameObject::ReadXml(iElement);
}

void CBezierSplineObject::CopyFrom(CGameObject& iOther)
{
    CGameObject::CopyFrom(iOther);
    // The class bit is what makes the cast valid; any other kind of object passes on just its base
    // part.
    if (&iOther != this && iOther.IsOfClass(kClassBit))
        mSpline.GetPoints() = static_cast<CBezierSplineObject&>(iOther).mSpline.GetPoints();
}

bool CBezierSplineObject::Serialize(CStream& iStream)
{
    return CGameObject::Serialize(iStream) && mSpline.Serialize(iStream);
}

// Must read in the order Serialize writes, base part first. If the spline part fails, the base
// part has already been replaced.
bool CBezierSplineObject::Deserialize(CStream& iStream)
{
    return CGameObject::Deserialize(iStream) && mSpline.Deserialize(iStream);
}

} // namespace Engine
