/*
 * Reads, evaluates and stores a chain of cubic curves. Evaluate and Direction build the same four
 * control points from two neighbouring entries of mPoints, so n points give n - 1 segments.
 * Serialize and Deserialize must keep the same field order, as the record carries nothing but the
 * count and raw floats.
 */
#include "scene/BezierSpline.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{

CVector2 ReadPoint(const pugi::xml_node& iElement, const char* iName)
{
    CVector2 point;
    // Returns a fresh vector on failure, so a half-read point never gets out.
    if (!CVector2::FromText(FindAttribute(iElement, iName).value(), point))
        return CVector2();
    return point;
}

} // namespace

bool CBezierSpline::ReadXml(const pugi::xml_node& iInternal)
{
    mPoints.clear();
    pugi::xml_node spline = FindChild(iInternal, "BEZIER_SPLINE");
    if (!spline)
        return false;
    for (pugi::xml_node element = spline.first_child(); element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        // Tested before adding, so exactly kMaxPoints points are still accepted.
        if (mPoints.size() >= kMaxPoints)
        {
            mPoints.clear();
            return false;
        }
        mPoints.push_back(
            {ReadPoint(element, "pos"), ReadPoint(element, "left_pos"), ReadPoint(element, "right_pos")});
    }
    return true;
}

CVector2 CBezierSpline::Evaluate(int32_t iSegment, float iT) const
{
    if (mPoints.empty())
        return CVector2();
    const int64_t last = static_cast<int64_t>(mPoints.size()) - 1;
    if (iSegment < 0)
        return mPoints.front().pos;
    if (iSegment >= last)
        return mPoints.back().pos;
    // Not std::clamp alone: a t that is not a number starts the segment.
    const float t = iT > 0.0f ? std::min(iT, 1.0f) : 0.0f;
    const CPoint& from = mPoints[static_cast<size_t>(iSegment)];
    const CPoint& to = mPoints[static_cast<size_t>(iSegment) + 1];
    // Handles are offsets, so the inner control points are the end points plus their handles.
    const CVector2 p0 = from.pos, p1 = from.pos + from.right, p2 = to.pos + to.left, p3 = to.pos;
    const float s = 1.0f - t;
    // The weights add up to 1: at t = 0.5 they are 0.125, 0.375, 0.375 and 0.125.
    return p0 * (s * s * s) + p1 * (3.0f * s * s * t) + p2 * (3.0f * s * t * t) + p3 * (t * t * t);
}

CVector2 CBezierSpline::Direction(int32_t iSegment, float iT) const
{
    // Adding 1 to the index instead of subtracting from the size keeps the test right for an empty
    // spline, where size() - 1 would wrap.
    if (iSegment < 0 || static_cast<size_t>(iSegment) + 1 >= mPoints.size())
        return CVector2();
    const float t = iT > 0.0f ? std::min(iT, 1.0f) : 0.0f;
    const CPoint& from = mPoints[static_cast<size_t>(iSegment)];
    const CPoint& to = mPoints[static_cast<size_t>(iSegment) + 1];
    const CVector2 p0 = from.pos, p1 = from.pos + from.right, p2 = to.pos + to.left, p3 = to.pos;
    const float s = 1.0f - t;
    // At t = 0 only the first term counts, so a zero right handle gives a zero derivative there.
    const CVector2 d = (p1 - p0) * (3.0f * s * s) + (p2 - p1) * (6.0f * s * t) + (p3 - p2) * (3.0f * t * t);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Written as a negation so that a length that is not a number also gives (0, 0).
    if (!(length > 1e-6f))
        return CVector2();
    return CVector2(d.x / length, d.y / length);
}

bool CBezierSpline::Serialize(CStream& iStream)
{
    const uint32_t count = static_cast<uint32_t>(mPoints.size());
    if (!iStream.WriteValue(count))
        return false;
    for (const CPoint& point : mPoints)
        for (const CVector2* vector : {&point.pos, &point.left, &point.right})
            if (!iStream.WriteValue(vector->x) || !iStream.WriteValue(vector->y))
                return false;
    return true;
}

bool CBezierSpline::Deserialize(CStream& iStream)
{
    uint32_t count;
    // A point takes 24 bytes, six floats of 4. Comparing the count with what the stream still
    // holds comes before the allocation, so a damaged count can't request a huge array.
    if (!iStream.ReadValue(count) || count > kMaxPoints || count > iStream.Remaining() / 24)
        return false;
    // Read into a separate array, so a failure midway leaves the existing points untouched.
    std::vector<CPoint> points(count);
    for (CPoint& point : points)
        for (CVector2* vector : {&point.pos, &point.left, &point.right})
            if (!iStream.ReadValue(vector->x) || !iStream.ReadValue(vector->y))
                return false;
    mPoints = std::move(points);
    return true;
}

} // namespace Engine
