#pragma once
// The textured, coloured rectangle most visible objects and every GUI control derive from: a game
// object with an embedded material (attributes prefixed "default_"), pixel snapping and a hit test that
// follows the texture's hit mask.

#include "render/Material.h"
#include "render/MaterialListener.h"
#include "render/Vertex.h"
#include "scene/GameObject.h"

namespace Engine
{

class CSprite : public CGameObject, public IMaterialListener
{
public:
    static constexpr int32_t kKind = 4;
    static constexpr uint32_t kClassBit = 0x10;

    explicit CSprite(const std::string& iName = std::string());
    ~CSprite() override;

    const char* GetTypeName() const override { return "SPRITE"; }
    // The material's properties first, so "default_color" and its kin are reached through the sprite.
    CProperty* FindProperty(const std::string& iName) override;
    void Draw() override;
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void CopyFrom(CGameObject& iOther) override;
    // Inside the box, then where the texel drawn under the point is set in the texture's hit mask.
    bool IsPointInside(const CVector2& iPoint) override;

    // The object's record, then the material's.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    // The index selects a state material in controls; a plain sprite has one.
    virtual CMaterial* GetMaterial(int32_t iIndex);
    // Forgets the current material if it is this one.
    virtual void ReleaseMaterial(CMaterial* iMaterial);

    void OnMaterialChanged(CMaterial* iMaterial) override;

    // Whether a control may show its state look (hover, pressed, disabled materials and text colours):
    // not while one of its animations plays, when change_material_when_animation is cleared, unless the
    // game is paused.
    bool ShowsStateLook() const;

    CMaterial* GetCurrentMaterial() const { return mCurrentMaterial; }
    bool IsSnapActive() const
    {
        BringSnapUpToDate();
        return mSnapActive;
    }
    // Where the snapped quad lies against the unsnapped box.
    const CVector2& GetQuadOffset() const
    {
        BringSnapUpToDate();
        return mQuadOffset;
    }
    bool IsGeometryStale() const { return mGeometryStale || mCornersStale; }
    // The texel of the hit mask drawn under a world point; false outside the box or without a texture.
    bool FindTexelAt(const CVector2& iPoint, int32_t& oX, int32_t& oY);

protected:
    void SetCurrentMaterial(CMaterial* iMaterial);
    // Puts an unrotated, unscaled sprite's box corner on whole world units. Worked out when first read
    // after a move or a resize, not at each of them.
    void UpdateSnap() const;
    void BringSnapUpToDate() const
    {
        if (IsPlacementChanged())
            UpdateSnap();
    }
    // Everything the quad takes from the material and the box; then the corners alone, after a move or a
    // resize.
    void RebuildGeometry();
    void RebuildCorners();

    // What moving and drawing read every frame, together.
    CMaterial* mCurrentMaterial = nullptr;
    // The texture of the last build when the material draws it as it is (nothing to prepare), so that a
    // frame reads neither the material nor its implementation; null otherwise.
    CTexture* mPlainTexture = nullptr;
    bool mPlain = false;
    bool mGeometryStale = true;
    mutable bool mCornersStale = true;
    mutable bool mSnapActive = false;
    // Where texel_to_pixel keeps its value.
    bool mTexelToPixelValue = true;
    mutable CVector2 mSnapOffset;
    mutable CVector2 mQuadOffset;
    // The quad as drawn, in the object's space: textured (vertex kind 3) or colour only (kind 2), with
    // the texture-repeat wish of its last textured build.
    CVertexPCT mQuadVertices[4] = {};
    int mQuadKind = 3;
    bool mQuadRepeat = true;

public:
    CSimpleProperty<bool> mTexelToPixel;
    CSimpleProperty<bool> mChangeMaterialWhenAnimation;

protected:
    CMaterial mMaterial;

private:
    void OnTexelToPixelChanged(CProperty& iProperty);
};

} // namespace Engine
