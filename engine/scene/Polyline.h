#pragma once
// An open line through points in one colour, always drawn, never hit.

#include "core/RGBA.h"
#include "render/RenderOperation.h"
#include "scene/PolyObject.h"

namespace Engine
{

class CPolyline : public CPolyObject
{
public:
    static constexpr int32_t kKind = 6;
    static constexpr uint32_t kClassBit = 0x80;

    explicit CPolyline(const std::string& iName = std::string());
    ~CPolyline() override;

    const char* GetTypeName() const override { return "POLYLINE"; }
    // Nothing with fewer than two points.
    void Draw() override;
    bool IsPointInside(const CVector2&) override { return false; }

    CSimpleProperty<CRGBA> mColor;

private:
    CRenderOperation mOperation;
    std::vector<CVector2> mPoints;
};

} // namespace Engine
