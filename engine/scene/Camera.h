#pragma once
// The view onto the world: its position is the world point at the centre of the viewport, its angle
// turns the view and its scale is the inverse of the zoom. It gives the renderer its projection and maps
// between window pixels and world points.

#include "scene/GameObject.h"

namespace Engine
{

class CCamera : public CGameObject
{
public:
    static constexpr int32_t kKind = 3;
    static constexpr uint32_t kClassBit = 0x8;

    explicit CCamera(const std::string& iName = std::string());

    const char* GetTypeName() const override { return "CAMERA"; }
    // Never hit by shape: only box_boundary makes the camera hittable.
    bool IsPointInside(const CVector2&) override { return false; }

    // Recomputes the combined matrices and hands the pixel-snapped projection to the renderer.
    void Apply();
    void UpdateWorldTransform() override;
    // A width or height below 1, or not finite, counts as 1.
    void SetViewSize(float iWidth, float iHeight);
    // Zoom z is kept as scale 1/z; z below 0.01 counts as 0.01.
    void SetZoom(float iZoom);
    float GetZoom() const;

    // Window pixels to world and back, through the renderer's viewport.
    CVector2 ScreenToWorld(const CVector2& iScreen) const;
    // The mouse through the renderer's current camera: what picking and hints use. Without a renderer
    // or camera (tools, tests) window pixels are world points.
    static CVector2 MouseInWorld();
    CVector2 WorldToScreen(const CVector2& iWorld) const;

    // The object's record, then the view size.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    const CVector2& GetViewSize() const { return mViewSize; }
    const CMatrix3& GetView() const { return mView; }
    const CMatrix3& GetProjection() const { return mProjection; }
    const CMatrix3& GetViewProjection() const { return mViewProjection; }
    const CMatrix3& GetInverseViewProjection() const { return mInverseViewProjection; }
    // What Apply last gave the renderer.
    const CMatrix3& GetSnappedViewProjection() const { return mSnapped; }

private:
    CVector2 mViewSize{1024.0f, 768.0f};
    CMatrix3 mView;
    CMatrix3 mProjection;
    CMatrix3 mViewProjection;
    CMatrix3 mInverseViewProjection;
    CMatrix3 mSnapped;
};

} // namespace Engine
