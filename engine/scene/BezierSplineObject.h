#pragma once
// A Bezier spline placed in the scene: drawn as a line in spline_segments steps per curve, never hit,
// and the path that path animations follow.

#include "core/RGBA.h"
#include "render/RenderOperation.h"
#include "scene/BezierSpline.h"
#include "scene/GameObject.h"

namespace Engine
{

class CBezierSplineObject : public CGameObject
{
public:
    static constexpr int32_t kKind = 8;
    static constexpr uint32_t kClassBit = 0x200;
    static constexpr int32_t kMinSegments = 2;
    static constexpr int32_t kMaxSegments = 100;

    explicit CBezierSplineObject(const std::string& iName = std::string());
    ~CBezierSplineObject() override;

    const char* GetTypeName() const override { return "BEZIER_SPLINE_OBJECT"; }
    // The box around every point and both its handle ends, relative to the pivot.
    void UpdateBounds() override;
    void Draw() override;
    // Refused without "INTERNAL" or a "BEZIER_SPLINE" inside it.
    bool ReadXml(const pugi::xml_node& iElement) override;
    void CopyFrom(CGameObject& iOther) override;
    // spline_segments read from a description or a record is held to its range too.
    void OnLoaded() override;
    bool IsPointInside(const CVector2&) override { return false; }

    // The object's record, then the spline's.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    CBezierSpline& GetSpline() { return mSpline; }
    const CBezierSpline& GetSpline() const { return mSpline; }

    CSimpleProperty<int32_t> mSplineSegments;
    CSimpleProperty<CRGBA> mColor;

private:
    void SetSplineSegmentsValue(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue);

    CBezierSpline mSpline;
    CRenderOperation mOperation;
    std::vector<CVector2> mPoints;
};

} // namespace Engine
