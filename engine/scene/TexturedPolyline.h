#pragma once
// A textured band of fixed width along a line of points (ropes, paths, trails): one quad per edge, the
// quads sharing miter corners at the joints, the texture stretched once along the whole length.

#include "render/Material.h"
#include "render/MaterialListener.h"
#include "render/RenderOperation.h"
#include "scene/PolyObject.h"

namespace Engine
{

class CTexturedPolyline : public CPolyObject, public IMaterialListener
{
public:
    static constexpr int32_t kKind = 7;
    static constexpr uint32_t kClassBit = 0x100;

    // One edge of the band, relative to the pivot. "Left" is the side of (-direction.y, direction.x).
    struct CSegment
    {
        CVector2 start;
        CVector2 end;
        CVector2 startLeft, startRight, endLeft, endRight;
        CVector2 startLeftUV, startRightUV, endLeftUV, endRightUV;
        float length = 0.0f;
        CVector2 direction;
    };

    explicit CTexturedPolyline(const std::string& iName = std::string());
    ~CTexturedPolyline() override;

    const char* GetTypeName() const override { return "TEXTURED_POLYLINE"; }
    // The material's "texture", "texrect" and "color" first, then the object's own.
    CProperty* FindProperty(const std::string& iName) override;
    void UpdateWorldTransform() override;
    // The points' box grown by half the width on every side.
    void UpdateBounds() override;
    void Draw() override;
    bool ReadXml(const pugi::xml_node& iElement) override;
    // Loads the material at once whatever is asked: the band is drawn right after.
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void CopyFrom(CGameObject& iOther) override;
    bool IsPointInside(const CVector2&) override { return false; }
    void OnVerticesChanged() override { mGeometryDirty = true; }

    // The poly-object record, then the material's.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    void OnMaterialChanged(CMaterial* iMaterial) override;

    CMaterial& GetMaterial() { return mMaterial; }
    // The band as last built; RebuildGeometry brings it up to date.
    const std::vector<CSegment>& GetSegments() const { return mSegments; }
    bool IsGeometryDirty() const { return mGeometryDirty; }
    void RebuildGeometry();

    CSimpleProperty<float> mWidth;

private:
    CMaterial mMaterial;
    std::vector<CSegment> mSegments;
    bool mGeometryDirty = true;
    CRenderOperation mQuads;
};

} // namespace Engine
