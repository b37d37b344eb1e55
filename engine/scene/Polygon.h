#pragma once
// A closed outline of points: usually an invisible hit area, clicked inside its outline, drawn (outline
// or filled) only while the configuration's show_polygons is on.

#include "core/RGBA.h"
#include "render/RenderOperation.h"
#include "scene/PolyObject.h"

namespace Engine
{

class CPolygon : public CPolyObject
{
public:
    static constexpr int32_t kKind = 5;
    static constexpr uint32_t kClassBit = 0x40;

    explicit CPolygon(const std::string& iName = std::string());
    ~CPolygon() override;

    const char* GetTypeName() const override { return "POLYGON"; }
    // Two points as a line, more as the closed outline or, with fill, a fan from the first point (right
    // for convex outlines only).
    void Draw() override;
    std::unique_ptr<CObjectCollision> CreateCollision() override;
    // Inside the box, then inside the outline (the boundary counts); never with fewer than three points.
    bool IsPointInside(const CVector2& iPoint) override;

    CSimpleProperty<CRGBA> mBackColor;
    CSimpleProperty<bool> mFill;

private:
    CRenderOperation mOperation;
    std::vector<CVector2> mPoints;
};

} // namespace Engine
