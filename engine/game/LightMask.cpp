/*
 * Draws a sprite into an offscreen target filled with a clear colour, composites that target over
 * the design area and then draws an optional carried object on top. The sprite and the carried
 * object are placed by one shared mask position. Update advances both object trees and the clear
 * colour's fade, and Draw uses the colour as Update left it. Serialize and Deserialize handle the
 * same fields in the same order, so a change to one needs the matching change in the other.
 */
#include "game/LightMask.h"

#include <algorithm>
#include <cmath>

#include "render/RenderDevice.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "resources/ResourceMan.h"
#include "scene/GameObjectCollectVisitor.h"
#include "scene/GameObjectFactory.h"
#include "scene/Sprite.h"

namespace Engine
{

namespace
{

// Gives an empty handle for an empty ID or while no resource manager exists, so callers must test
// the result.
CSharedPtr<CTexture> FindTexture(const std::string& iId)
{
    CResourceMan* resources = CResourceMan::Instance();
    if (iId.empty() || !resources)
        return CSharedPtr<CTexture>();
    return resources->GetTexture(iId).DynamicCast<CTexture>();
}

void UpdateTree(CGameObject* iRoot)
{
    if (!iRoot)
        return;
    // The tree is gathered before the first Update runs, so an object that an Update adds waits
    // for the next frame.
    CGameObjectCollectVisitor visitor;
    iRoot->Accept(visitor);
    for (CGameObject* object : visitor.GetObjects())
        object->Update();
}

// Design pixels with y up: the mask covers the design area whatever the window or the camera.
CMatrix3 DesignProjection()
{
    // Scaling takes x from 0..kDesignWidth to 0..2, and the shift by -1 brings it to -1..1; y
    // works the same way.
    CMatrix3 projection = CMatrix3::Scale(2.0f / CRenderer::kDesignWidth, 2.0f / CRenderer::kDesignHeight);
    projection.PostMultiply(CMatrix3::Translation(-1.0f, -1.0f));
    return projection;
}

} // namespace

// Leaves mMaskSprite set in either branch, which the other methods rely on when they use it
// without a null check.
CLightMask::CLightMask()
{
    std::unique_ptr<CGameObject> object = CreateObjectByName("SPRITE", "zlibu");
    if (auto* sprite = dynamic_cast<CSprite*>(object.get()))
    {
        // Ownership moves to mMaskSprite; without the release two owners would delete the same
        // sprite.
        object.release();
        mMaskSprite.reset(sprite);
    }
    else
        mMaskSprite = std::make_unique<CSprite>("zlibu");
}

CLightMask::~CLightMask() = default;

void CLightMask::SetMaskPosition(const CVector2& iPosition)
{
    mMaskPosition = iPosition;
    mMaskSprite->mPosition.SetValue(iPosition);
    if (mCarried)
        mCarried->mPosition.SetValue(iPosition);
}

std::string CLightMask::GetMaskTexture() const
{
    return mMaskTexture ? mMaskTexture->GetId() : std::string();
}

void CLightMask::SetMaskTexture(const std::string& iId)
{
    mMaskTexture = FindTexture(iId);
    GiveTextureToSprite();
}

void CLightMask::GiveTextureToSprite()
{
    // The ID comes from the texture actually held, so when the lookup found nothing the material
    // gets an empty ID, not the requested one.
    if (CMaterial* material = mMaskSprite->GetMaterial(0))
        material->GetImp()->mTextureId.SetValue(GetMaskTexture());
}

// Takes over the look of iSprite but not its place: the mask stays at mMaskPosition.
void CLightMask::SetMaskProperties(CSprite& iSprite)
{
    mMaskSprite->mAngle.SetValue(iSprite.GetAngle());
    mMaskSprite->mScale.SetValue(iSprite.GetScale());
    mMaskSprite->mSize.SetValue(iSprite.GetSize());
    mMaskSprite->mVisible.SetValue(true);
    mMaskSprite->mPosition.SetValue(mMaskPosition);
    CMaterial* material = iSprite.GetMaterial(0);
    CTexture* texture = material ? material->GetTexture() : nullptr;
    mMaskTexture = texture ? FindTexture(texture->GetId()) : CSharedPtr<CTexture>();
    GiveTextureToSprite();
}

void CLightMask::SetCarriedObject(CGameObject* iObject)
{
    // The old object goes first, so a null argument or a kind the factory cannot create leaves
    // nothing carried.
    mCarried.reset();
    if (!iObject)
        return;
    std::unique_ptr<CGameObject> copy = CreateObjectByKind(iObject->GetKind(), std::string());
    if (!copy)
        return;
    copy->CopyFrom(*iObject);
    copy->OnLoaded();
    // Set after the copy and the load step, so the mask position wins over the source object's
    // own.
    copy->mPosition.SetValue(mMaskPosition);
    mCarried = std::move(copy);
}

void CLightMask::ResetCarriedObject()
{
    mCarried.reset();
}

void CLightMask::AnimateClearColor(const CRGBA& iColor, float iDuration, float iNow)
{
    mAnimation.startTime = iNow;
    mAnimation.duration = iDuration;
    // Starting from the colour now shown lets a new fade take over in the middle of a running one
    // without a jump.
    mAnimation.fromColor = mClearColor;
    mAnimation.toColor = iColor;
}

// The clear colour stays at the value the fade had reached.
void CLightMask::StopClearColorAnimation()
{
    mAnimation.startTime = 0.0f;
    mAnimation.duration = 0.0f;
}

void CLightMask::Update(float iNow)
{
    UpdateTree(mMaskSprite.get());
    UpdateTree(mCarried.get());
    // Written so that a duration that is not a number also does nothing.
    if (!(mAnimation.duration >= kMinDuration))
        return;
    if (mAnimation.startTime + mAnimation.duration < iNow)
    {
        mClearColor = mAnimation.toColor;
        mAnimation.startTime = 0.0f;
        mAnimation.duration = 0.0f;
        return;
    }
    // With a start of 10 and a duration of 4, time 11 gives t = 0.25 and time 14 gives t = 1; only
    // a later time ends the fade above. The clamp holds t at 0 when iNow lies before the start.
    float t = std::clamp((iNow - mAnimation.startTime) / mAnimation.duration, 0.0f, 1.0f);
    const CRGBA& from = mAnimation.fromColor;
    const CRGBA& to = mAnimation.toColor;
    mClearColor = CRGBA::Between(from, to, t);
}

void CLightMask::Draw()
{
    CRenderer* renderer = CRenderer::Instance();
    CRenderDevice* device = renderer ? renderer->GetDevice() : nullptr;
    if (!mEnabled || !device)
        return;
    // Created on the first enabled draw and then kept; if creation fails, the next draw tries
    // again.
    if (!mTarget)
        mTarget = device->CreateRenderTarget(kTargetSize, kTargetSize, false);
    if (!mTarget || !mTarget->GetTexture())
        return;
    if (mQuad.GetNumVertices() == 0)
        mQuad.AddQuad(0.0f, 0.0f, float(CRenderer::kDesignWidth), float(CRenderer::kDesignHeight), 0.0f, 0.0f,
                      1.0f, 1.0f, CRGBA::White());

    // Geometry batched so far belongs to the previous matrices and target, so it must go out
    // before they change.
    renderer->FlushBatch();
    renderer->PushProjectionMatrix();
    renderer->SetProjectionMatrix(DesignProjection());
    renderer->SetModelViewMatrix(CMatrix3());
    renderer->PushRenderTarget(mTarget.get());
    device->Clear(ClearTarget, mClearColor, 1.0f, 0);
    device->BeginLightMask();
    mMaskSprite->Render();
    // The sprite may still sit in the batch; it has to be drawn before the light mask state and
    // the target are left.
    renderer->FlushBatch();
    device->EndLightMask();
    renderer->PopRenderTarget();

    renderer->SetModelViewMatrix(CMatrix3());
    device->BeginLightMaskComposite();
    renderer->SetIntense(false);
    renderer->SetTexture(0, mTarget->GetTexture());
    renderer->SetTexture(1, nullptr);
    renderer->SetAlphaBlend(true);
    renderer->Render(mQuad);
    renderer->SetTexture(0, nullptr);
    device->EndLightMaskComposite();
    // Drawn after the composite and outside the target, so the mask does not cover it, but still
    // under the design projection.
    if (mCarried)
        mCarried->Render();
    renderer->FlushBatch();
    renderer->PopProjectionMatrix();
}

bool CLightMask::Serialize(CStream& iStream)
{
    if (!WriteBool(iStream, mEnabled) || !SerializeObject(*mMaskSprite, iStream) ||
        !WriteBool(iStream, mCarried != nullptr))
        return false;
    // The kind precedes the object's data because Deserialize must create the object before it can
    // read into it.
    if (mCarried && (!iStream.WriteValue(mCarried->GetKind()) || !SerializeObject(*mCarried, iStream)))
        return false;
    return WriteColor(iStream, mClearColor) && WriteVector(iStream, mMaskPosition) &&
           WriteString(iStream, GetMaskTexture()) && iStream.WriteValue(mAnimation.startTime) &&
           iStream.WriteValue(mAnimation.duration) && WriteColor(iStream, mAnimation.fromColor) &&
           WriteColor(iStream, mAnimation.toColor);
}

// The flag, colours, position, texture and fade are assigned only once everything has been read
// and checked. The sprite and the carried object are changed along the way, even when the result
// is false.
bool CLightMask::Deserialize(CStream& iStream)
{
    mCarried.reset();
    bool enabled, carried;
    if (!ReadBool(iStream, enabled) || !DeserializeObject(*mMaskSprite, iStream) ||
        !ReadBool(iStream, carried))
        return false;
    if (carried)
    {
        int32_t kind;
        if (!iStream.ReadValue(kind))
            return false;
        std::unique_ptr<CGameObject> object = CreateObjectByKind(kind, std::string());
        if (!object || !DeserializeObject(*object, iStream))
            return false;
        mCarried = std::move(object);
    }
    CRGBA clearColor;
    CVector2 position;
    std::string textureId;
    CColorAnimation animation;
    if (!ReadColor(iStream, clearColor) || !ReadVector(iStream, position) ||
        !ReadString(iStream, textureId) || !iStream.ReadValue(animation.startTime) ||
        !iStream.ReadValue(animation.duration) || !ReadColor(iStream, animation.fromColor) ||
        !ReadColor(iStream, animation.toColor))
        return false;
    // Numbers that are not finite would spread into every later frame.
    if (!std::isfinite(animation.startTime) || !std::isfinite(animation.duration))
        return false;
    mEnabled = enabled;
    mClearColor = clearColor;
    mMaskPosition = position;
    // The sprite's material restored its own texture; this only keeps the texture alive by its ID.
    mMaskTexture = FindTexture(textureId);
    mAnimation = animation;
    return true;
}

} // namespace Engine
