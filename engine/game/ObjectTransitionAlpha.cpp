/*
 * Cross-fades two objects by drawing each into its own off-screen target and mixing both textures
 * on one quad. ApplyProgress only stores the share, and Render does all the drawing from it. The
 * targets and the quad are made by the first Render that finds a device, then kept for later
 * frames. Batched drawing has to be flushed before each change of target or matrices, or it would
 * land in the wrong place.
 */
#include "game/ObjectTransitionAlpha.h"

#include <algorithm>

#include "render/RenderDevice.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "scene/GameObject.h"

namespace Engine
{

CObjectTransitionAlpha::CObjectTransitionAlpha() : CObjectTransition(kKindAlpha) {}

CObjectTransitionAlpha::~CObjectTransitionAlpha() = default;

void CObjectTransitionAlpha::ApplyProgress()
{
    // Stored rather than worked out in Render, so a restored run can be drawn with the saved share
    // straight away.
    mAlpha = Progress();
}

bool CObjectTransitionAlpha::Serialize(CStream& iStream)
{
    return CObjectTransition::Serialize(iStream) && iStream.WriteValue(mAlpha);
}

bool CObjectTransitionAlpha::Deserialize(CStream& iStream)
{
    float alpha;
    // Written as a negated range so that a value that is not a number is refused too.
    if (!CObjectTransition::Deserialize(iStream) || !iStream.ReadValue(alpha) ||
        !(alpha >= 0.0f && alpha <= 1.0f))
        return false;
    mAlpha = alpha;
    return true;
}

bool CObjectTransitionAlpha::PrepareTargets()
{
    CRenderer* renderer = CRenderer::Instance();
    CRenderDevice* device = renderer ? renderer->GetDevice() : nullptr;
    if (!device)
        return false;
    if (!mTargetFrom)
        mTargetFrom = device->CreateRenderTarget(kTargetWidth, kTargetHeight, false);
    if (!mTargetTo)
        mTargetTo = device->CreateRenderTarget(kTargetWidth, kTargetHeight, false);
    // Filled once; without this test each frame would add another quad.
    if (mQuad.GetNumVertices() == 0)
    {
        // Clip space straight: the mix covers the viewport whatever the camera.
        CVector2 offset = renderer->GetTexelOffset();
        // Clip space is 2 units wide, so an offset in texels is scaled by 2 / size: 0.5 becomes
        // 1/1024 across and 1/512 down.
        float x = offset.x * 2.0f / kTargetWidth, y = offset.y * 2.0f / kTargetHeight;
        mQuad.AddQuad(x - 1.0f, y - 1.0f, x + 1.0f, y + 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, CRGBA::White());
    }
    return mTargetFrom && mTargetTo && mTargetFrom->GetTexture() && mTargetTo->GetTexture() &&
           mQuad.GetNumVertices() > 0;
}

void CObjectTransitionAlpha::RenderInto(CRenderTarget& iTarget, CGameObject* iObject)
{
    CRenderer* renderer = CRenderer::Instance();
    renderer->SetRenderTarget(&iTarget);
    renderer->GetDevice()->Clear(ClearTarget, CRGBA::White(), 1.0f, 0);
    if (iObject)
        iObject->Render();
    // Sends the object's batched drawing out while this target is still set.
    renderer->FlushBatch();
}

void CObjectTransitionAlpha::Render()
{
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer || !PrepareTargets())
        return;
    CRenderDevice* device = renderer->GetDevice();
    // Whatever was batched before belongs to the current target and must reach it before the
    // switch.
    renderer->FlushBatch();
    device->BeginSceneToTexture();
    CRenderTarget* previous = renderer->GetRenderTarget();
    RenderInto(*mTargetFrom, mFrom);
    RenderInto(*mTargetTo, mTo);
    renderer->SetRenderTarget(previous);
    device->EndSceneToTexture();

    renderer->SetIntense(false);
    // The order matters: the object left is in stage 0, the object reached in stage 1.
    renderer->SetTexture(0, mTargetFrom->GetTexture());
    renderer->SetTexture(1, mTargetTo->GetTexture());
    device->BeginAlphaTransition(mAlpha);
    renderer->PushModelViewMatrix();
    renderer->PushProjectionMatrix();
    renderer->SetModelViewMatrix(CMatrix3());
    renderer->SetProjectionMatrix(CMatrix3());
    // The mix already holds both pictures, so it replaces what lies beneath instead of blending
    // with it.
    renderer->SetAlphaBlend(false);
    renderer->Render(mQuad);
    // The quad has to go out before the matrices are restored and the transition mode ends.
    renderer->FlushBatch();
    renderer->PopProjectionMatrix();
    renderer->PopModelViewMatrix();
    device->EndAlphaTransition();
}

} // namespace Engine
