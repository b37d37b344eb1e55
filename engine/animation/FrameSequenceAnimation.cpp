/*
 * Turns progress into a frame index and a blend weight and writes the result to the smooth
 * material of the target sprite. The material is borrowed, not owned: BindMaterial finds it on
 * activation, and a listener registration clears the pointer when it is destroyed. While the
 * animation is inactive or has no material, progress changes show nothing. Frames enter through
 * AddFrame or as a copy of another sequence's list, so each one has a texture.
 */
#include "animation/FrameSequenceAnimation.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cmath>

#include "render/SmoothMaterialImp.h"
#include "resources/ResourceMan.h"
#include "scene/Sprite.h"

namespace Engine
{

namespace
{
CSharedPtr<CTexture> LookUpTexture(const std::string& iId)
{
    CResourceMan* resources = CResourceMan::Instance();
    if (!resources || iId.empty())
        return CSharedPtr<CTexture>();
    return resources->GetTexture(iId).DynamicCast<CTexture>();
}
} // namespace

CFrameSequenceAnimation::CFrameSequenceAnimation(const std::string& iName, CGameObject* iTarget)
    : CSimpleAnimation(iName, iTarget), mSmooth("smooth", false, false),
      mSmoothFactor("smooth_factor", 0.0f, 0.0f), mAlphaBlend("alpha_blend", true, true)
{
    mKind = KindFrameSequence;
    mClassFlags |= ClassFrameSequence;
    mSmoothFactor.SetSetter(this, &CFrameSequenceAnimation::SetSmoothFactorValue);
    AddProperty(&mSmooth);
    AddProperty(&mSmoothFactor);
    AddProperty(&mAlphaBlend);
}

CFrameSequenceAnimation::~CFrameSequenceAnimation()
{
    // Unregisters from the material, which may outlive this animation and would otherwise call a
    // destroyed listener.
    SetMaterial(nullptr);
}

void CFrameSequenceAnimation::SetSmoothFactorValue(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // Stored directly, as SetValue would come back to this setter. 1.7 becomes 1, and NaN or
    // infinity becomes 0.
    iProperty.StoreValue(std::isfinite(iValue) ? std::clamp(iValue, 0.0f, 1.0f) : 0.0f);
}

void CFrameSequenceAnimation::SetMaterial(CSmoothMaterialImp* iMaterial)
{
    if (mMaterial == iMaterial)
        return;
    if (mMaterial)
        mMaterial->RemoveListener(this);
    mMaterial = iMaterial;
    if (mMaterial)
        mMaterial->AddListener(this);
}

void CFrameSequenceAnimation::OnMaterialImpDestroyed(CMaterialImp* iImp)
{
    if (iImp == mMaterial)
        mMaterial = nullptr;
}

void CFrameSequenceAnimation::BindMaterial()
{
    CGameObject* target = GetTarget();
    if (!target || !target->IsOfClass(CSprite::kClassBit))
        return;
    CMaterial* material = static_cast<CSprite*>(target)->GetMaterial(0);
    if (!material)
        return;
    // The type is set before the implementation is fetched, since a change of type can replace it.
    material->SetType(CSmoothMaterialImp::kTypeId);
    CMaterialImp* imp = material->GetImp();
    SetMaterial(imp && imp->GetTypeId() == CSmoothMaterialImp::kTypeId ? static_cast<CSmoothMaterialImp*>(imp)
                                                                       : nullptr);
}

void CFrameSequenceAnimation::Activate()
{
    // Has to come first: without a material, a progress update has nothing to write to.
    BindMaterial();
    CSimpleAnimation::Activate();
}

bool CFrameSequenceAnimation::ConflictsWith(CAnimation* iOther)
{
    // Two sequences on one target would overwrite each other's textures in the same material.
    return iOther == this ||
           (iOther && iOther->IsOfClass(ClassFrameSequence) && iOther->GetTarget() == GetTarget());
}

bool CFrameSequenceAnimation::ReadXml(const pugi::xml_node& iElement)
{
    CSimpleAnimation::ReadXml(iElement);
    // Read values are stored bare: brought into range as the setter would.
    mSmoothFactor.SetValue(mSmoothFactor.GetValue());
    mFrames.clear();
    for (pugi::xml_node frame = FindChild(iElement, "FRAMES").first_child(); frame;
         frame = frame.next_sibling())
        if (frame.type() == pugi::node_element)
            AddFrame(FindAttribute(frame, "texture").value());
    return true;
}

bool CFrameSequenceAnimation::AddFrame(const std::string& iTextureId)
{
    CSharedPtr<CTexture> texture = LookUpTexture(iTextureId);
    if (!texture)
        return false;
    mFrames.push_back({iTextureId, texture});
    return true;
}

void CFrameSequenceAnimation::PreloadResources(bool iDeferred)
{
    for (CFrame& frame : mFrames)
        frame.texture->Load(iDeferred);
}

void CFrameSequenceAnimation::OnOwnerDeserialized()
{
    if (IsActive())
        BindMaterial();
    OnProgressChanged();
}

void CFrameSequenceAnimation::CopyFrom(CAnimation& iOther)
{
    if (&iOther == this)
        return;
    CSimpleAnimation::CopyFrom(iOther);
    if (iOther.GetKind() == KindFrameSequence)
        mFrames = static_cast<CFrameSequenceAnimation&>(iOther).mFrames;
}

void CFrameSequenceAnimation::Show(size_t iFirst, size_t iSecond, float iBlend)
{
    // Callers must have checked mMaterial. An index past the end clears that texture, which is
    // what happens with an empty list.
    const CFrame* first = iFirst < mFrames.size() ? &mFrames[iFirst] : nullptr;
    const CFrame* second = iSecond < mFrames.size() ? &mFrames[iSecond] : nullptr;
    // Stored with their textures directly: the IDs are known good, no lookup per frame.
    mMaterial->mTextureId.StoreValue(first ? first->textureId : std::string());
    // A texture is set only when it differs, so holding a frame does not set it again on each
    // progress change.
    if (mMaterial->GetTexture() != (first ? first->texture.Get() : nullptr))
        mMaterial->SetTexture(first ? first->texture : CSharedPtr<CTexture>());
    mMaterial->mTextureAltId.StoreValue(second ? second->textureId : std::string());
    if (mMaterial->GetTextureAlt() != (second ? second->texture.Get() : nullptr))
        mMaterial->SetTextureAlt(second ? second->texture : CSharedPtr<CTexture>());
    mMaterial->mSmoothFactor.SetValue(iBlend);
}

void CFrameSequenceAnimation::OnProgressChanged()
{
    if (!IsActive() || !mMaterial)
        return;
    if (mMaterial->mAlphaBlend.GetValue() != mAlphaBlend.GetValue())
        mMaterial->mAlphaBlend.SetValue(mAlphaBlend.GetValue());
    const size_t count = mFrames.size();
    if (count == 0)
    {
        Show(0, 0, 0.0f);
        return;
    }
    float duration = GetDuration();
    size_t frame = 0;
    float fraction = 0.0f;
    if (duration > 0.0f)
    {
        // In double: progress times the frame count can pass the float range.
        double position = static_cast<double>(GetProgress()) * static_cast<double>(count) / duration;
        // With 4 frames and a duration of 2, progress 0.75 gives position 1.5: frame 1, half way
        // through. At the very end, position 4 is held to frame 3 with fraction 1.
        frame = position >= static_cast<double>(count - 1) ? count - 1
                                                           : static_cast<size_t>(std::max(0.0, position));
        fraction = static_cast<float>(std::clamp(position - static_cast<double>(frame), 0.0, 1.0));
    }
    if (!mSmooth.GetValue())
    {
        Show(frame, frame, 0.0f);
        return;
    }
    // The fade is split across the boundary, half in each frame. With a factor of 0.4, half is
    // 0.2: fraction 0.9 blends 0.25 towards the next frame, the boundary itself 0.5, and fraction
    // 0.1 of the next frame 0.75. A factor of 0 enters neither fading branch, so nothing is
    // divided by zero.
    float half = mSmoothFactor.GetValue() / 2.0f;
    if (fraction < half)
    {
        // A looping sequence fades in from its last frame; otherwise the first frame blends with
        // itself.
        size_t previous = frame > 0 ? frame - 1 : (IsLooping() ? count - 1 : 0);
        Show(previous, frame, 0.5f + 0.5f * fraction / half);
    }
    else if (fraction > 1.0f - half)
    {
        size_t next = frame + 1 < count ? frame + 1 : (IsLooping() ? 0 : count - 1);
        Show(frame, next, 0.5f * (half + fraction - 1.0f) / half);
    }
    else
    {
        Show(frame, frame, 0.0f);
    }
}

void CFrameSequenceAnimation::ApplyEnd()
{
    if (!IsActive() || !mMaterial)
        return;
    // Bypasses the blend, which at the end of a looping smooth sequence would show half of the
    // first frame.
    size_t last = mFrames.empty() ? 0 : mFrames.size() - 1;
    Show(last, last, 0.0f);
}

bool CFrameSequenceAnimation::Serialize(CStream& iStream)
{
    uint32_t count = static_cast<uint32_t>(mFrames.size());
    if (!CSimpleAnimation::Serialize(iStream) || !iStream.WriteValue(count))
        return false;
    for (const CFrame& frame : mFrames)
        if (!WriteString(iStream, frame.textureId))
            return false;
    return true;
}

bool CFrameSequenceAnimation::Deserialize(CStream& iStream)
{
    mFrames.clear();
    uint32_t count;
    if (!CSimpleAnimation::Deserialize(iStream) || !iStream.ReadValue(count))
        return false;
    // The value read has not been through the setter, so the factor is clamped here as in ReadXml.
    mSmoothFactor.SetValue(mSmoothFactor.GetValue());
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string id;
        if (!ReadString(iStream, id))
            return false;
        // An unknown ID is skipped, so later frames move up and the list can be shorter than the
        // saved count.
        AddFrame(id);
    }
    return true;
}

} // namespace Engine
