/*
 * Draws a bar as the control's own sprite with a second quad, the fill, laid over it. The property
 * setters hold the range and the progress together, and GetFraction turns the three numbers into a
 * share from 0 to 1. The fill geometry is cached: changes to the values, the material, the
 * transform or the bounds just set mFillStale, and the next Draw rebuilds the quad once, however
 * many changes came before it.
 */
#include "gui/GUIProgressBar.h"

#include <algorithm>

#include "render/Renderer.h"

namespace Engine
{

CGUIProgressBar::CGUIProgressBar(const std::string& iName)
    : CGUIControl(iName), mMin("min", 0.0f, 0.0f), mMax("max", 100.0f, 0.0f),
      mProgress("progress", 75.0f, 0.0f), mVertical("vertical", false, false),
      mStretch("stretch", false, false), mProgressMaterial("progressmat_")
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mMin.SetSetter(this, &CGUIProgressBar::SetMin);
    mMax.SetSetter(this, &CGUIProgressBar::SetMax);
    mProgress.SetSetter(this, &CGUIProgressBar::SetProgress);
    for (CSimpleProperty<float>* property : {&mMin, &mMax, &mProgress})
    {
        // The handler computes nothing, so setting several values in a row costs one rebuild at
        // the next Draw.
        property->SetOnChanged(this, &CGUIProgressBar::OnFillChanged);
        GetProperties().Add(property);
    }
    for (CSimpleProperty<bool>* property : {&mVertical, &mStretch})
    {
        property->SetOnChanged(this, &CGUIProgressBar::OnFillChanged);
        GetProperties().Add(property);
    }
    mProgressMaterial.SetListener(this);
}

CGUIProgressBar::~CGUIProgressBar()
{
    // Unhooked while the bar is still whole, so the material cannot call back into it during its
    // own destruction.
    mProgressMaterial.SetListener(nullptr);
}

CProperty* CGUIProgressBar::FindProperty(const std::string& iName)
{
    if (CProperty* property = mProgressMaterial.FindProperty(iName))
        return property;
    return CGUIControl::FindProperty(iName);
}

// A minimum above the maximum pulls the maximum up with it, which also keeps the bounds in the
// order std::clamp requires. With 0..100 and progress 75, a minimum of 120 gives 120..120 and
// progress 120.
void CGUIProgressBar::SetMin(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(iValue);
    if (iValue > mMax.GetValue())
        mMax.StoreValue(iValue);
    mProgress.StoreValue(std::clamp(mProgress.GetValue(), mMin.GetValue(), mMax.GetValue()));
}

// The mirror of SetMin: a maximum below the minimum drags the minimum down. With 0..100 and
// progress 75, a maximum of 50 leaves progress at 50.
void CGUIProgressBar::SetMax(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(iValue);
    if (iValue < mMin.GetValue())
        mMin.StoreValue(iValue);
    mProgress.StoreValue(std::clamp(mProgress.GetValue(), mMin.GetValue(), mMax.GetValue()));
}

void CGUIProgressBar::SetProgress(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // Bounds read from a description may be the wrong way round; such a bar shows no fill.
    float low = std::min(mMin.GetValue(), mMax.GetValue()), high = std::max(mMin.GetValue(), mMax.GetValue());
    iProperty.StoreValue(std::clamp(iValue, low, high));
}

float CGUIProgressBar::GetFraction() const
{
    float range = mMax.GetValue() - mMin.GetValue();
    // Catches an empty range before the division, and reversed bounds too, whose range is
    // negative. Otherwise 20..120 with progress 45 gives 25 / 100 = 0.25.
    if (range <= 0.0001f)
        return 0.0f;
    return std::clamp((mProgress.GetValue() - mMin.GetValue()) / range, 0.0f, 1.0f);
}

void CGUIProgressBar::UpdateWorldTransform()
{
    CGUIControl::UpdateWorldTransform();
    mFillStale = true;
}

void CGUIProgressBar::UpdateBounds()
{
    CGUIControl::UpdateBounds();
    mFillStale = true;
}

void CGUIProgressBar::RebuildFill()
{
    mFillStale = false;
    mFill.Clear();
    float f = GetFraction();
    // The operation was cleared above, so an empty bar leaves no old quad behind.
    if (f <= 0.0f)
        return;
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    float x0 = -pivot.x + GetQuadOffset().x - size.x / 2.0f;
    float y0 = -pivot.y + GetQuadOffset().y - size.y / 2.0f;
    bool vertical = mVertical.GetValue();
    // Only one axis shrinks: at 0.75 a 200 by 20 bar fills 150 by 20 when horizontal and 200 by 15
    // when vertical.
    float x1 = x0 + (vertical ? size.x : size.x * f);
    float y1 = y0 + (vertical ? size.y * f : size.y);
    const CRGBA& color = mProgressMaterial.GetColor();
    if (!mProgressMaterial.GetTexture())
    {
        mFill.AddRect(x0, y0, x1, y1, color);
        return;
    }
    // Left, top, right, bottom; unless stretched, the texture is cut like the bar so it is revealed
    // rather than squeezed.
    CRectF rect = mProgressMaterial.GetTexRect();
    if (!mStretch.GetValue())
    {
        // At 0.25 a rectangle spanning 0 to 64 keeps its left edge and ends at 16 when horizontal;
        // when vertical it keeps y2 at 64 and y1 moves to 48.
        if (vertical)
            rect.y1 = rect.y2 + (rect.y1 - rect.y2) * f;
        else
            rect.x2 = rect.x1 + (rect.x2 - rect.x1) * f;
    }
    CRectF uv = mProgressMaterial.MapTexRect(rect);
    mFill.AddQuad(x0, y0, x1, y1, uv.x1, uv.y1, uv.x2, uv.y2, color);
}

void CGUIProgressBar::Draw()
{
    // The background must go first, since the fill is painted over it.
    CGUIControl::Draw();
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer)
        return;
    mProgressMaterial.Prepare();
    if (renderer->GetModelViewMatrix() != GetWorldMatrix())
        renderer->SetModelViewMatrix(GetWorldMatrix());
    // Tested after Prepare, so a material change reported during that call still reaches this
    // frame's quad.
    if (mFillStale)
        RebuildFill();
    renderer->SetTexture(0, mProgressMaterial.GetTexture() ? mProgressMaterial.GetRenderTexture() : nullptr);
    renderer->SetAlphaBlend(mProgressMaterial.GetColor().a < 255 || mProgressMaterial.HasAlpha());
    renderer->Render(mFill);
}

bool CGUIProgressBar::ReadXml(const pugi::xml_node& iElement)
{
    // Clears what an earlier read left, so attributes absent from this element do not keep old
    // values.
    mProgressMaterial.Reset();
    mProgressMaterial.ReadXml(iElement);
    mFillStale = true;
    return CGUIControl::ReadXml(iElement);
}

void CGUIProgressBar::PreloadResources(bool iDeferred)
{
    CGUIControl::PreloadResources(iDeferred);
    mProgressMaterial.Load(iDeferred);
}

void CGUIProgressBar::OnLocaleChanged()
{
    CGUIControl::OnLocaleChanged();
    mProgressMaterial.OnLocaleChanged();
}

void CGUIProgressBar::CopyFrom(CGameObject& iOther)
{
    CGUIControl::CopyFrom(iOther);
    // The class bit makes the cast valid; a source of another kind leaves the fill material as it
    // was.
    if (&iOther != this && iOther.IsOfClass(kClassBit))
        mProgressMaterial.CopyFrom(static_cast<CGUIProgressBar&>(iOther).mProgressMaterial);
    mFillStale = true;
}

void CGUIProgressBar::OnMaterialChanged(CMaterial* iMaterial)
{
    if (iMaterial == &mProgressMaterial)
        mFillStale = true;
    else
        CGUIControl::OnMaterialChanged(iMaterial);
}

bool CGUIProgressBar::Serialize(CStream& iStream)
{
    return CGUIControl::Serialize(iStream) && mProgressMaterial.Serialize(iStream);
}

bool CGUIProgressBar::Deserialize(CStream& iStream)
{
    bool loaded = CGUIControl::Deserialize(iStream) && mProgressMaterial.Deserialize(iStream);
    // Set even on failure, because some values may already have been replaced.
    mFillStale = true;
    return loaded;
}

} // namespace Engine
