#include "scene/Sprite.h"

#include <algorithm>
#include <cmath>

#include "app/TimeMan.h"
#include "render/Renderer.h"

namespace Engine
{

namespace
{

// The texel index along one axis for a texture coordinate. Inside 0..1 the coordinate is clamped onto
// the texture (1 is the far edge of the last texel, not the first again); rectangles reaching outside
// are drawn repeating, so there it wraps.
// The coordinate comes from a texture rectangle that descriptions and scripts set freely: it may be huge,
// infinite or NaN, so it is brought into range before it becomes an integer.
int32_t TexelIndex(float iCoordinate, int32_t iSize, bool iRepeats)
{
    // Worked out in double, where a huge float times the size cannot overflow. With size 64, 0.5
    // gives 32.
    double position = std::floor(static_cast<double>(iCoordinate) * iSize);
    if (std::isnan(position))
        return 0;
    if (iRepeats)
    {
        // The fmod of an infinity is NaN, which must not reach the cast.
        if (!std::isfinite(position))
            return 0;
        // With size 64, 1.25 gives 80 and wraps to 16; -0.25 gives -16 and, since fmod keeps the
        // sign, needs the size added to reach 48.
        position = std::fmod(position, static_cast<double>(iSize));
        if (position < 0.0)
            position += iSize;
    }
    // Coordinate 1 with size 64 gives 64, which is held to the last texel, 63.
    return static_cast<int32_t>(std::clamp(position, 0.0, static_cast<double>(iSize - 1)));
}

bool Outside(float iValue)
{
    // Exactly 0 and 1 count as inside, so a rectangle over the whole texture clamps rather than
    // wraps.
    return iValue < 0.0f || iValue > 1.0f;
}

} // namespace

CSprite::CSprite(const std::string& iName)
    : CGameObject(iName), mTexelToPixel("texel_to_pixel", true, true),
      mChangeMaterialWhenAnimation("change_material_when_animation", true, true), mMaterial("default_")
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mTexelToPixel.BindStore(&mTexelToPixelValue);
    mTexelToPixel.SetOnChanged(this, &CSprite::OnTexelToPixelChanged);
    GetProperties().Add(&mChangeMaterialWhenAnimation);
    GetProperties().Add(&mTexelToPixel);
    mMaterial.SetListener(this);
    mCurrentMaterial = &mMaterial;
}

CSprite::~CSprite()
{
    // Frame sequences hold the material's implementation.
    DeleteAnimations();
    // Detached before the members are destroyed, so the material cannot call back into a sprite
    // that is going away.
    mMaterial.SetListener(nullptr);
}

bool CSprite::ShowsStateLook() const
{
    // The state look gives way only while an animation plays, change_material_when_animation is
    // off and time is not paused.
    if (mChangeMaterialWhenAnimation.GetValue() || !GetAttachedAnimations().IsAnyPlaying())
        return true;
    CTimeMan* time = CTimeMan::Instance();
    return time && time->IsActualPaused();
}

CProperty* CSprite::FindProperty(const std::string& iName)
{
    // The material is asked first, so its property wins over one of the same name on the object.
    if (CProperty* property = mMaterial.FindProperty(iName))
        return property;
    return CGameObject::FindProperty(iName);
}

void CSprite::OnTexelToPixelChanged(CProperty&)
{
    MarkPlacementChanged();
}

void CSprite::UpdateSnap() const
{
    ClearPlacementChanged();
    const CMatrix3& world = GetWorldMatrix();
    if (std::fabs(world.m[0][0] - 1.0f) < 0.0001f && std::fabs(world.m[1][1] - 1.0f) < 0.0001f)
    {
        const CVector2& size = GetSize();
        const CVector2& pivot = GetPivot();
        float x = world.m[2][0] - size.x / 2.0f - pivot.x;
        float y = world.m[2][1] - size.y / 2.0f - pivot.y;
        // Rounded to the nearest whole unit on both sides of zero.
        mSnapOffset = CVector2(std::floor(x + 0.5f) - x, std::floor(y + 0.5f) - y);
        mSnapActive = mTexelToPixelValue;
    }
    else
    {
        mSnapActive = false;
    }
    mQuadOffset = mSnapActive ? mSnapOffset : CVector2();
    mCornersStale = true;
}

void CSprite::RebuildGeometry()
{
    mGeometryStale = false;
    const CRGBA& color = mCurrentMaterial->GetColor();
    // Counter-clockwise from the lower left; the texture's top row (y1 of the rectangle) on the upper
    // edge. Coordinates outside 0..1 ask for a repeating texture.
    float uL = 0.0f, uR = 0.0f, vT = 0.0f, vB = 0.0f;
    mQuadKind = 2;
    CTexture* texture = mCurrentMaterial->GetTexture();
    if (texture)
    {
        CRectF uv = mCurrentMaterial->MapTexRect(mCurrentMaterial->GetTexRect());
        uL = uv.x1, vT = uv.y1, uR = uv.x2, vB = uv.y2;
        auto outside = [](float iValue) { return iValue < 0.0f || iValue > 1.0f; };
        mQuadRepeat = outside(uL) || outside(vT) || outside(uR) || outside(vB);
        mQuadKind = 3;
    }
    mPlain = mCurrentMaterial->GetImp()->DrawsTextureAsIs();
    mPlainTexture = mPlain ? texture : nullptr;
    mQuadVertices[0] = {0.0f, 0.0f, color, uL, vB};
    mQuadVertices[1] = {0.0f, 0.0f, color, uR, vB};
    mQuadVertices[2] = {0.0f, 0.0f, color, uR, vT};
    mQuadVertices[3] = {0.0f, 0.0f, color, uL, vT};
    RebuildCorners();
}

void CSprite::RebuildCorners()
{
    mCornersStale = false;
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    const CVector2& offset = GetQuadOffset();
    float x0 = -pivot.x + offset.x - size.x / 2.0f;
    float y0 = -pivot.y + offset.y - size.y / 2.0f;
    float x1 = x0 + size.x;
    float y1 = y0 + size.y;
    mQuadVertices[0].x = x0, mQuadVertices[0].y = y0;
    mQuadVertices[1].x = x1, mQuadVertices[1].y = y0;
    mQuadVertices[2].x = x1, mQuadVertices[2].y = y1;
    mQuadVertices[3].x = x0, mQuadVertices[3].y = y1;
}

void CSprite::Draw()
{
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer || !mCurrentMaterial)
        return;
    CGameObject::Draw();
    BringSnapUpToDate();
    if (mPlain && !mGeometryStale)
    {
        // What the material's implementation would answer, from the texture it held at the last build:
        // every change of material or texture marks the geometry stale. The matrix is the object's, as
        // set above.
        if (mCornersStale)
            RebuildCorners();
        renderer->SetTexture(0, mPlainTexture ? mPlainTexture->GetRenderTexture() : nullptr);
        renderer->SetAlphaBlend(mQuadVertices[0].color.a < 255 ||
                                (mPlainTexture && mPlainTexture->HasAlpha()));
    }
    else
    {
        mCurrentMaterial->Prepare();
        // Prepare may have drawn into a render target with its own matrices.
        if (renderer->GetModelViewMatrix() != GetWorldMatrix())
            renderer->SetModelViewMatrix(GetWorldMatrix());
        if (mGeometryStale)
            RebuildGeometry();
        else if (mCornersStale)
            RebuildCorners();
        renderer->SetTexture(0,
                             mCurrentMaterial->GetTexture() ? mCurrentMaterial->GetRenderTexture() : nullptr);
        renderer->SetAlphaBlend(mCurrentMaterial->GetColor().a < 255 || mCurrentMaterial->HasAlpha());
    }
    renderer->RenderQuad(mQuadVertices, mQuadKind, mQuadRepeat);
}

bool CSprite::ReadXml(const pugi::xml_node& iElement)
{
    // Reset first, so settings from an earlier reading do not survive where the new element is
    // silent.
    mMaterial.Reset();
    mMaterial.ReadXml(iElement);
    OnMaterialChanged(&mMaterial);
    return CGameObject::ReadXml(iElement);
}

void CSprite::PreloadResources(bool iDeferred)
{
    CGameObject::PreloadResources(iDeferred);
    mMaterial.Load(iDeferred);
}

void CSprite::OnLocaleChanged()
{
    CGameObject::OnLocaleChanged();
    mMaterial.OnLocaleChanged();
}

void CSprite::CopyFrom(CGameObject& iOther)
{
    CGameObject::CopyFrom(iOther);
    // Copies the other sprite's own material, not one it may be showing through
    // SetCurrentMaterial.
    if (&iOther != this && iOther.IsOfClass(kClassBit))
        mMaterial.CopyFrom(static_cast<CSprite&>(iOther).mMaterial);
}

bool CSprite::FindTexelAt(const CVector2& iPoint, int32_t& oX, int32_t& oY)
{
    CTexture* texture = mCurrentMaterial ? mCurrentMaterial->GetTexture() : nullptr;
    CVector2 local;
    if (!texture || texture->GetWidth() <= 0 || texture->GetHeight() <= 0 || !ContainsPointInBox(iPoint) ||
        !WorldToLocal(iPoint, local))
        return false;
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    // The corner of the quad as drawn, snapping included.
    const CVector2& offset = GetQuadOffset();
    float x1 = -pivot.x - size.x / 2.0f + offset.x;
    float y1 = -pivot.y - size.y / 2.0f + offset.y;
    const CRectF& rect = mCurrentMaterial->GetTexRect();
    // The rectangle's top (y1 member) is drawn at the upper edge: v runs from the bottom member upwards.
    float u = size.x > 0.0001f ? rect.x1 + (rect.x2 - rect.x1) * (local.x - x1) / size.x : rect.x1;
    float v = size.y > 0.0001f ? rect.y2 + (rect.y1 - rect.y2) * (local.y - y1) / size.y : rect.y2;
    oX = TexelIndex(u, texture->GetWidth(), Outside(rect.x1) || Outside(rect.x2));
    oY = TexelIndex(v, texture->GetHeight(), Outside(rect.y1) || Outside(rect.y2));
    return true;
}

bool CSprite::IsPointInside(const CVector2& iPoint)
{
    if (!ContainsPointInBox(iPoint))
        return false;
    // Without a usable mask, a tint with any alpha above 0 can be hit.
    bool inside = mCurrentMaterial && mCurrentMaterial->GetColor().a != 0;
    CTexture* texture = mCurrentMaterial ? mCurrentMaterial->GetTexture() : nullptr;
    int32_t x, y;
    // The mask's answer replaces the tint test, so the tint's alpha no longer counts.
    if (texture && texture->HasAlphaMask() && FindTexelAt(iPoint, x, y))
        inside = texture->IsOpaqueAt(x, y);
    return inside;
}

bool CSprite::Serialize(CStream& iStream)
{
    // The object's record comes first and the material's second; Deserialize must read them in
    // that order.
    return CGameObject::Serialize(iStream) && mMaterial.Serialize(iStream);
}

bool CSprite::Deserialize(CStream& iStream)
{
    bool loaded = CGameObject::Deserialize(iStream) && mMaterial.Deserialize(iStream);
    // Set even after a failed load, which may already have changed part of the state.
    mGeometryStale = true;
    return loaded;
}

CMaterial* CSprite::GetMaterial(int32_t)
{
    // The index is ignored: each one gives the sprite's own material.
    return &mMaterial;
}

void CSprite::ReleaseMaterial(CMaterial* iMaterial)
{
    // Leaves the sprite with no material, so it draws nothing and cannot be hit until another is
    // set.
    if (mCurrentMaterial == iMaterial)
        SetCurrentMaterial(nullptr);
}

void CSprite::SetCurrentMaterial(CMaterial* iMaterial)
{
    if (mCurrentMaterial == iMaterial)
        return;
    // The sprite's own material keeps its listener while another is shown; only a foreign one is
    // let go.
    if (mCurrentMaterial && mCurrentMaterial != &mMaterial)
        mCurrentMaterial->SetListener(nullptr);
    mCurrentMaterial = iMaterial;
    if (mCurrentMaterial)
        mCurrentMaterial->SetListener(this);
    // Also picks up changes made to this material while it was not the current one, which
    // OnMaterialChanged passes over.
    mGeometryStale = true;
}

void CSprite::OnMaterialChanged(CMaterial* iMaterial)
{
    if (iMaterial == mCurrentMaterial)
        mGeometryStale = true;
}

} // namespace Engine
