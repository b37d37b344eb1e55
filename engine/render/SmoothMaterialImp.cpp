/*
 * Cross-fades two textures into an off-screen target, whose texture is then what GetRenderTexture
 * returns. Rebuild does the lasting work: it sizes the target after the main texture and builds a
 * quad carrying the mapping of both textures. Prepare draws that quad with the current factor and
 * has to run before the material is drawn. SetTexture rebuilds by itself but SetTextureAlt does
 * not, so a change of the second texture needs a Rebuild after it.
 */
#include "render/SmoothMaterialImp.h"

#include "render/RenderDevice.h"
#include "render/RenderTarget.h"
#include "render/Renderer.h"
#include "render/Vertex.h"

namespace Engine
{

namespace
{

// The smallest power of two not below the size; 0 stays 0.
int32_t PowerOfTwoAtLeast(int32_t iSize)
{
    // A size of 300 gives 512, while 256 stays 256. The bound in the loop stops the shift before
    // it reaches the sign bit.
    if (iSize <= 0)
        return 0;
    int32_t result = 1;
    while (result < iSize && result < (1 << 30))
        result <<= 1;
    return result;
}

} // namespace

CSmoothMaterialImp::CSmoothMaterialImp(const std::string& iPrefix)
    : CMaterialImp(iPrefix, kTypeId), mTextureAltId(iPrefix + "texture_alt", "", ""),
      mSmoothFactor(iPrefix + "smooth_factor", 0.0f, 0.0f), mAlphaBlend(iPrefix + "alpha_blend", true, true)
{
    mTextureAltId.SetOnChanged(static_cast<CMaterialImp*>(this), &CSmoothMaterialImp::OnChanged);
    mSmoothFactor.SetOnChanged(static_cast<CMaterialImp*>(this), &CSmoothMaterialImp::OnChanged);
    mAlphaBlend.SetOnChanged(static_cast<CMaterialImp*>(this), &CSmoothMaterialImp::OnChanged);
    // Being in mProperties is what lets ResetAll and ReadXml reach these three.
    mProperties.Add(&mTextureAltId);
    mProperties.Add(&mSmoothFactor);
    mProperties.Add(&mAlphaBlend);
}

CSmoothMaterialImp::~CSmoothMaterialImp()
{
    // The texture is shared and may outlive this object, so it must not keep a pointer to it as a
    // listener.
    if (mTextureAlt)
        mTextureAlt->RemoveListener(this);
}

CRenderTexture* CSmoothMaterialImp::GetRenderTexture() const
{
    return mTarget ? mTarget->GetTexture() : nullptr;
}

bool CSmoothMaterialImp::HasAlpha() const
{
    return (mTexture && mTexture->HasAlpha()) || (mTextureAlt && mTextureAlt->HasAlpha());
}

void CSmoothMaterialImp::UpdateTextureAlt()
{
    SetTextureAlt(FindTexture(mTextureAltId));
}

void CSmoothMaterialImp::SetTextureAlt(const CSharedPtr<CTexture>& iTexture)
{
    SwapTexture(mTextureAlt, iTexture);
}

// The target size depends on the main texture, so the base stores it before Rebuild reads its
// size.
void CSmoothMaterialImp::SetTexture(const CSharedPtr<CTexture>& iTexture)
{
    CMaterialImp::SetTexture(iTexture);
    Rebuild();
}

// Without a main texture both sizes are 0, so an existing target is released and none is made. The
// target comes before the quad, whose offsets depend on its size.
void CSmoothMaterialImp::Rebuild()
{
    int32_t width = mTexture ? PowerOfTwoAtLeast(mTexture->GetWidth()) : 0;
    int32_t height = mTexture ? PowerOfTwoAtLeast(mTexture->GetHeight()) : 0;
    if (mTarget && (mTarget->GetWidth() != width || mTarget->GetHeight() != height))
        mTarget.reset();
    CRenderer* renderer = CRenderer::Instance();
    CRenderDevice* device = renderer ? renderer->GetDevice() : nullptr;
    if (!mTarget && width > 0 && height > 0 && device)
        mTarget = device->CreateRenderTarget(width, height, false);

    // Cleared even when no format is available; the quad then stays empty and Render ignores it.
    mQuad.Clear();
    const CVertexFormat* format = renderer ? renderer->GetVertexFormat(4) : nullptr;
    if (format)
    {
        // One pixel of the target is 2 / width in a space running from -1 to 1. With a width of
        // 512 and an offset of 0.5, the quad shifts by 0.5 * 2 / 512, about 0.002. The 1.0 only
        // avoids a null target.
        float sx = 2.0f / (mTarget ? float(mTarget->GetWidth()) : 1.0f);
        float sy = 2.0f / (mTarget ? float(mTarget->GetHeight()) : 1.0f);
        CVector2 offset = renderer->GetTexelOffset();
        float x0 = offset.x * sx - 1.0f, y0 = offset.y * sy - 1.0f;
        float x1 = offset.x * sx + 1.0f, y1 = offset.y * sy + 1.0f;
        const CRectF whole(0.0f, 0.0f, 1.0f, 1.0f);
        // Each texture maps the full rectangle to its own coordinates, so the two sets in a vertex
        // can differ.
        CRectF a = mTexture ? mTexture->MapTexRect(whole) : whole;
        CRectF b = mTextureAlt ? mTextureAlt->MapTexRect(whole) : whole;
        // The top texture row goes to the upper edge, as in every other textured quad.
        const CRGBA white = CRGBA::White();
        const CVertexPCT2 vertices[4] = {{x0, y0, white, a.x1, a.y2, b.x1, b.y2},
                                         {x1, y0, white, a.x2, a.y2, b.x2, b.y2},
                                         {x1, y1, white, a.x2, a.y1, b.x2, b.y1},
                                         {x0, y1, white, a.x1, a.y1, b.x1, b.y1}};
        const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
        mQuad.SetVertexFormat(format);
        mQuad.SetOperationType(OperationTriangleList);
        mQuad.SetIndexElementType(Index16);
        mQuad.SetIndexed(true);
        // Clamping keeps the opposite edge of a texture from bleeding in at the border.
        mQuad.SetTextureRepeat(false);
        mQuad.AddVertices(vertices, 4);
        mQuad.AddIndices(indices, 6);
    }
    NotifyChanged();
}

void CSmoothMaterialImp::Prepare()
{
    CRenderer* renderer = CRenderer::Instance();
    if (!mTarget || !renderer || !renderer->GetDevice())
        return;
    CRenderDevice* device = renderer->GetDevice();
    // Pushing also sets the viewport to the size of the target.
    renderer->PushRenderTarget(mTarget.get());
    // Cleared on the device directly, because the renderer's Clear would switch to the window's
    // viewport and leave the letter-box one set.
    device->Clear(ClearTarget, CRGBA(0, 0, 0, 0), 1.0f, 0);
    renderer->SetTexture(0, mTexture ? mTexture->GetRenderTexture() : nullptr);
    renderer->SetTexture(1, mTextureAlt ? mTextureAlt->GetRenderTexture() : nullptr);
    device->BeginSmooth(mSmoothFactor.GetValue(), mAlphaBlend.GetValue());
    renderer->PushProjectionMatrix();
    renderer->PushModelViewMatrix();
    // The quad is already in the -1 to 1 range, so the scene's matrices must not apply. They are
    // saved above and restored in reverse order below.
    renderer->SetProjectionMatrix(CMatrix3());
    renderer->SetModelViewMatrix(CMatrix3());
    renderer->Render(mQuad);
    renderer->PopModelViewMatrix();
    renderer->PopProjectionMatrix();
    device->EndSmooth();
    // Stage 1 only matters inside the cross-fade.
    renderer->SetTexture(1, nullptr);
    renderer->PopRenderTarget();
}

void CSmoothMaterialImp::CopyFrom(CMaterialImp& iOther)
{
    // The fade properties are copied only from another smooth material; any other kind hands over
    // just what the base copies.
    if (CSmoothMaterialImp* other = dynamic_cast<CSmoothMaterialImp*>(&iOther))
    {
        mTextureAltId.Assign(other->mTextureAltId);
        mSmoothFactor.Assign(other->mSmoothFactor);
        mAlphaBlend.Assign(other->mAlphaBlend);
        UpdateTextureAlt();
    }
    CMaterialImp::CopyFrom(iOther);
}

void CSmoothMaterialImp::Reset()
{
    mProperties.ResetAll();
    // The second texture goes first, so the Rebuild inside SetTexture sees both gone and drops the
    // target.
    SetTextureAlt(CSharedPtr<CTexture>());
    SetTexture(CSharedPtr<CTexture>());
}

void CSmoothMaterialImp::ReadXml(const pugi::xml_node& iElement)
{
    // The ids have to be read before the lookups that use them.
    mProperties.ReadXml(iElement);
    UpdateTextureAlt();
    UpdateTexture();
}

void CSmoothMaterialImp::Load(bool iDeferred)
{
    CMaterialImp::Load(iDeferred);
    if (mTextureAlt)
        mTextureAlt->Load(iDeferred);
}

void CSmoothMaterialImp::OnLocaleChanged()
{
    UpdateTextureAlt();
    CMaterialImp::OnLocaleChanged();
}

void CSmoothMaterialImp::OnPropertyChanged(CProperty& iProperty)
{
    // Properties are told apart by address. The factor and blend flag need no rebuild, since
    // Prepare reads them each time.
    if (&iProperty == &mTextureAltId)
    {
        UpdateTextureAlt();
        // The quad carries the second texture's mapping.
        Rebuild();
        return;
    }
    CMaterialImp::OnPropertyChanged(iProperty);
}

bool CSmoothMaterialImp::Deserialize(CStream& iStream)
{
    if (!CMaterialImp::Deserialize(iStream))
        return false;
    UpdateTextureAlt();
    Rebuild();
    return true;
}

void CSmoothMaterialImp::OnResourceLoaded(CResource*)
{
    // Rebuild copied the texture's size and mapping, so both are read again once a resource has
    // loaded.
    Rebuild();
}

} // namespace Engine
