#pragma once
// The base of the objects shaped by a list of points (polygons, polylines, textured polylines): reads
// the points from the element's "INTERNAL", takes its box from them and scales them with its size.

#include <vector>

#include "scene/GameObject.h"

namespace Engine
{

class CPolyObject : public CGameObject
{
public:
    static constexpr uint32_t kClassBit = 0x20;
    // More points than this in a description or a saved record is taken for damage, not a shape.
    static constexpr uint32_t kMaxVertices = 65536;

    explicit CPolyObject(const std::string& iName = std::string());
    ~CPolyObject() override;

    // The smallest box around the points (each taken relative to the pivot); empty without points.
    void UpdateBounds() override;
    // The points from the "INTERNAL" child, one per element ("position", (0, 0) when unreadable), then
    // the object; refused when there are more than kMaxVertices.
    bool ReadXml(const pugi::xml_node& iElement) override;
    void CopyFrom(CGameObject& iOther) override;
    bool IsPointInside(const CVector2&) override { return false; }

    // The object's record, then the point count and the points.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    // Called by whoever changed the points in place.
    virtual void OnVerticesChanged() {}

    // In unpivoted local space: a vertex v is drawn at v - pivot.
    const std::vector<CVector2>& GetVertices() const { return mVertices; }
    std::vector<CVector2>& GetVertices() { return mVertices; }

protected:
    // The box around the points, or the empty marker.
    CRectF VertexBounds() const;

    std::vector<CVector2> mVertices;

private:
    // Scales the points about the pivot by the change of size.
    void SetSizeValue(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue);
};

} // namespace Engine
