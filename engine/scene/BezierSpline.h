#pragma once
// A chain of cubic Bezier curves through points, each point carrying two handles: the curve that paths
// are followed along and spline objects draw.

#include <cstdint>
#include <pugixml.hpp>
#include <vector>

#include "core/Serializable.h"
#include "core/Vector2.h"

namespace Engine
{

class CBezierSpline : public ISerializable
{
public:
    // More points than this in a description or a saved record is taken for damage, not a path.
    static constexpr uint32_t kMaxPoints = 65536;

    // The handles are offsets from pos: left shapes the curve arriving at the point, right the one
    // leaving it.
    struct CPoint
    {
        CVector2 pos;
        CVector2 left;
        CVector2 right;
    };

    // The points of the "BEZIER_SPLINE" child of an "INTERNAL" element, one per child element ("pos",
    // "left_pos", "right_pos"; (0, 0) when unreadable). False without that child or with more than
    // kMaxPoints points, leaving the spline empty.
    bool ReadXml(const pugi::xml_node& iInternal);
    // The point at t (clamped to 0..1) on the curve from point i to point i + 1. Segments before the first
    // give the first point and segments past the last give the last point, so a path run to its end
    // stays there; a single point is where every segment is; without points (0, 0).
    CVector2 Evaluate(int32_t iSegment, float iT) const;
    // The unit tangent of the curve at the same place (the derivative, normalised); (0, 0) where the curve
    // stands still or outside the segments.
    CVector2 Direction(int32_t iSegment, float iT) const;

    // The point count, then each point as six floats.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    const std::vector<CPoint>& GetPoints() const { return mPoints; }
    std::vector<CPoint>& GetPoints() { return mPoints; }

private:
    std::vector<CPoint> mPoints;
};

} // namespace Engine
