/*
 * Holds the point list shared by the point-shaped objects and keeps it in step with size, XML,
 * copies and saved records. Points are stored unpivoted; the pivot is subtracted for the bounds
 * and is the fixed centre when a new size scales them. Reading and loading both refuse more than
 * kMaxVertices points.
 */
#include "scene/PolyObject.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

// The factor a coordinate is scaled by when an extent changes. From a zero (or unusable) extent there is
// no ratio: the coordinates along that axis stay as they are.
float ResizeFactor(float iNew, float iOld)
{
    // The negated comparison also catches NaN, which fails every ordering test.
    if (!(std::fabs(iOld) > 1e-6f))
        return 1.0f;
    const float factor = iNew / iOld;
    return std::isfinite(factor) ? factor : 1.0f;
}

} // namespace

CPolyObject::CPolyObject(const std::string& iName) : CGameObject(iName)
{
    mClassFlags |= kClassBit;
    mSize.SetSetter(this, &CPolyObject::SetSizeValue);
}

CPolyObject::~CPolyObject() = default;

CRectF CPolyObject::VertexBounds() const
{
    if (mVertices.empty())
        return CRectF::Empty();
    const CVector2& pivot = GetPivot();
    // Seeded from the first point rather than from zero, so the origin is not drawn into the box.
    // Points (10, 10) and (30, 20) with pivot (5, 0) give (5, 10) to (25, 20).
    CRectF box(mVertices[0].x - pivot.x, mVertices[0].y - pivot.y, mVertices[0].x - pivot.x,
               mVertices[0].y - pivot.y);
    for (const CVector2& vertex : mVertices)
    {
        box.x1 = std::min(box.x1, vertex.x - pivot.x);
        box.y1 = std::min(box.y1, vertex.y - pivot.y);
        box.x2 = std::max(box.x2, vertex.x - pivot.x);
        box.y2 = std::max(box.y2, vertex.y - pivot.y);
    }
    return box;
}

void CPolyObject::UpdateBounds()
{
    SetLocalBounds(VertexBounds());
}

void CPolyObject::SetSizeValue(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue)
{
    CVector2 size = iValue;
    // Written so that a size that is not a number also becomes (1, 1).
    if (!(std::hypot(size.x, size.y) >= 1.0f))
        size = CVector2(1.0f, 1.0f);
    // A reference to the stored size, so both factors must be worked out before StoreValue
    // replaces it.
    const CVector2& old = iProperty.GetValue();
    const float fx = ResizeFactor(size.x, old.x);
    const float fy = ResizeFactor(size.y, old.y);
    const CVector2& pivot = GetPivot();
    // With pivot (5, 0) and a size going from (10, 10) to (20, 10), the point (7, 3) moves to (9,
    // 3).
    for (CVector2& vertex : mVertices)
        vertex = CVector2(pivot.x + (vertex.x - pivot.x) * fx, pivot.y + (vertex.y - pivot.y) * fy);
    iProperty.StoreValue(size);
}

bool CPolyObject::ReadXml(const pugi::xml_node& iElement)
{
    // An element without "INTERNAL" therefore leaves the object with no points.
    mVertices.clear();
    if (pugi::xml_node internal = FindChild(iElement, "INTERNAL"))
    {
        for (pugi::xml_node point = internal.first_child(); point; point = point.next_sibling())
        {
            if (point.type() != pugi::node_element)
                continue;
            // Tested before adding, so exactly kMaxVertices points are accepted and one more
            // refuses the element.
            if (mVertices.size() >= kMaxVertices)
            {
                mVertices.clear();
                return false;
            }
            CVector2 position;
            // An unreadable point becomes (0, 0) instead of being skipped, which keeps the later
            // points at their indices.
            if (!CVector2::FromText(FindAttribute(point, "position").value(), position))
                position = CVector2();
            mVertices.push_back(position);
        }
    }
    return CGameObject::ReadXml(iElement);
}

void CPolyObject::CopyFrom(CGameObject& iOther)
{
    CGameObject::CopyFrom(iOther);
    // The class test makes the cast valid; any point-shaped kind can give its points to another.
    if (&iOther != this && iOther.IsOfClass(kClassBit))
        mVertices = static_cast<CPolyObject&>(iOther).mVertices;
}

bool CPolyObject::Serialize(CStream& iStream)
{
    if (!CGameObject::Serialize(iStream))
        return false;
    const uint32_t count = static_cast<uint32_t>(mVertices.size());
    if (!iStream.WriteValue(count))
        return false;
    for (const CVector2& vertex : mVertices)
        if (!iStream.WriteValue(vertex.x) || !iStream.WriteValue(vertex.y))
            return false;
    return true;
}

bool CPolyObject::Deserialize(CStream& iStream)
{
    if (!CGameObject::Deserialize(iStream))
        return false;
    uint32_t count;
    // A point takes 8 bytes, two floats, so a count of 1000 needs 8000 bytes left. Checking this
    // first keeps a damaged count from causing a large allocation.
    if (!iStream.ReadValue(count) || count > kMaxVertices || count > iStream.Remaining() / 8)
        return false;
    // Read into a local list, so a record that breaks off leaves the present points as they were.
    std::vector<CVector2> vertices(count);
    for (CVector2& vertex : vertices)
        if (!iStream.ReadValue(vertex.x) || !iStream.ReadValue(vertex.y))
            return false;
    mVertices = std::move(vertices);
    return true;
}

} // namespace Engine
