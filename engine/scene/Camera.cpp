#include "scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "input/Input.h"
#include "render/Renderer.h"

namespace Engine
{

CCamera::CCamera(const std::string& iName) : CGameObject(iName)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
}

void CCamera::Apply()
{
    mViewProjection = mView;
    mViewProjection.PostMultiply(mProjection);
    mInverseViewProjection = mViewProjection;
    // A collapsed camera (zero scale or view size) keeps the last usable inverse.
    if (!mInverseViewProjection.Invert())
        mInverseViewProjection.SetIdentity();

    CRenderer* renderer = CRenderer::Instance();
    const CMatrix3& world = GetWorldMatrix();
    CVector2 snap;
    // Without zoom or rotation, the view is moved onto whole pixels so textures are not resampled.
    if (std::fabs(world.m[0][0] - 1.0f) < 0.0001f && std::fabs(world.m[1][1] - 1.0f) < 0.0001f)
    {
        const CVector2& pivot = GetPivot();
        float x = world.m[2][0] - mViewSize.x / 2.0f - pivot.x;
        float y = world.m[2][1] - mViewSize.y / 2.0f - pivot.y;
        CVector2 texel = renderer ? renderer->GetTexelOffset() : CVector2();
        snap = CVector2(std::floor(x + 0.5f) - x - texel.x, std::floor(y + 0.5f) - y - texel.y);
    }
    mSnapped = mView;
    mSnapped.m[2][0] -= snap.x;
    mSnapped.m[2][1] -= snap.y;
    mSnapped.PostMultiply(mProjection);
    // Only the camera in use drives the renderer; any other just keeps its matrices up to date.
    if (renderer && renderer->GetDevice() && renderer->GetCamera() == this)
        renderer->SetProjectionMatrix(mSnapped);
}

void CCamera::UpdateWorldTransform()
{
    CGameObject::UpdateWorldTransform();
    mView = GetWorldMatrix();
    if (!mView.Invert())
        mView.SetIdentity();
    Apply();
}

namespace
{

// A view narrower than one world unit, or one that is not a number, would give a projection that cannot
// be inverted (or is not finite): mouse picking and drawing would fall apart, so it is taken as 1.
float ValidViewExtent(float iExtent)
{
    return std::isfinite(iExtent) && iExtent >= 1.0f ? iExtent : 1.0f;
}

} // namespace

void CCamera::SetViewSize(float iWidth, float iHeight)
{
    mViewSize = CVector2(ValidViewExtent(iWidth), ValidViewExtent(iHeight));
    mProjection = CMatrix3::Scale(2.0f / mViewSize.x, 2.0f / mViewSize.y);
    Apply();
}

void CCamera::SetZoom(float iZoom)
{
    // Written so that a zoom that is not a number also becomes 0.01.
    float zoom = iZoom > 0.01f ? iZoom : 0.01f;
    mScale.SetValue(CVector2(1.0f / zoom, 1.0f / zoom));
}

float CCamera::GetZoom() const
{
    return 1.0f / GetScale().y;
}

CVector2 CCamera::ScreenToWorld(const CVector2& iScreen) const
{
    CRenderer* renderer = CRenderer::Instance();
    CViewport viewport = renderer ? renderer->GetViewport() : CViewport{0, 0, 1024, 768};
    if (viewport.width <= 0 || viewport.height <= 0)
        return CVector2();
    CVector2 ndc(2.0f * (iScreen.x - float(viewport.x)) / float(viewport.width) - 1.0f,
                 1.0f - 2.0f * (iScreen.y - float(viewport.y)) / float(viewport.height));
    return mInverseViewProjection.Transform(ndc);
}

CVector2 CCamera::WorldToScreen(const CVector2& iWorld) const
{
    CRenderer* renderer = CRenderer::Instance();
    CViewport viewport = renderer ? renderer->GetViewport() : CViewport{0, 0, 1024, 768};
    CVector2 ndc = mViewProjection.Transform(iWorld);
    // The viewport's offset is added back so this stays the inverse of ScreenToWorld when the picture
    // is letter-boxed.
    return CVector2(float(viewport.x) + (ndc.x + 1.0f) / 2.0f * float(viewport.width),
                    float(viewport.y) + (1.0f - ndc.y) / 2.0f * float(viewport.height));
}

bool CCamera::Serialize(CStream& iStream)
{
    return CGameObject::Serialize(iStream) && iStream.WriteValue(mViewSize.x) &&
           iStream.WriteValue(mViewSize.y);
}

bool CCamera::Deserialize(CStream& iStream)
{
    CVector2 size;
    if (!CGameObject::Deserialize(iStream) || !iStream.ReadValue(size.x) || !iStream.ReadValue(size.y))
        return false;
    SetViewSize(size.x, size.y);
    return true;
}

CVector2 CCamera::MouseInWorld()
{
    CInput* input = CInput::Instance();
    CVector2 point(input ? float(input->GetMouseX()) : 0.0f, input ? float(input->GetMouseY()) : 0.0f);
    CRenderer* renderer = CRenderer::Instance();
    if (CCamera* camera = renderer ? renderer->GetCamera() : nullptr)
        point = camera->ScreenToWorld(point);
    return point;
}

} // namespace Engine
