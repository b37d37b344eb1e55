#include "render/FadePostEffect.h"

#include <algorithm>

#include "render/PostEffectRenderable.h"
#include "render/Renderer.h"

namespace Engine
{

CFadePostEffect::CFadePostEffect() : CPostEffect(kKindFade)
{
    BuildQuad();
}

void CFadePostEffect::SetColors(const CRGBA& iFrom, const CRGBA& iTo)
{
    mFromColor = iFrom;
    mToColor = iTo;
}

bool CFadePostEffect::Serialize(CStream& iStream)
{
    return CPostEffect::Serialize(iStream) && WriteColor(iStream, mFromColor) &&
           WriteColor(iStream, mToColor);
}

bool CFadePostEffect::Deserialize(CStream& iStream)
{
    return CPostEffect::Deserialize(iStream) && ReadColor(iStream, mFromColor) &&
           ReadColor(iStream, mToColor);
}

void CFadePostEffect::OnDeserialized()
{
    // A fade too short to run never left the colour it was built with; any other shows where it stood.
    if (GetDuration() > kMinDuration)
        Refresh();
}

void CFadePostEffect::Render(IPostEffectRenderable& iRenderable)
{
    iRenderable.RenderScene();
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer || !renderer->GetDevice())
        return;
    // Design pixels with y up, whatever camera the scene was drawn through.
    CMatrix3 projection = CMatrix3::Scale(2.0f / CRenderer::kDesignWidth, 2.0f / CRenderer::kDesignHeight);
    projection.PostMultiply(CMatrix3::Translation(-1.0f, -1.0f));
    renderer->PushProjectionMatrix();
    renderer->SetProjectionMatrix(projection);
    renderer->SetModelViewMatrix(CMatrix3());
    renderer->SetTexture(0, nullptr);
    renderer->SetIntense(false);
    renderer->SetAlphaBlend(true);
    // Built before a renderer existed, the quad has no vertex format yet.
    if (mQuad.GetNumVertices() == 0)
        BuildQuad();
    renderer->Render(mQuad);
    renderer->PopProjectionMatrix();
}

void CFadePostEffect::ApplyProgress(float iFraction)
{
    float t = std::clamp(iFraction, 0.0f, 1.0f);
    mColor = CRGBA::Between(mFromColor, mToColor, t);
    BuildQuad();
}

void CFadePostEffect::BuildQuad()
{
    mQuad.Clear();
    mQuad.AddRect(0.0f, 0.0f, float(CRenderer::kDesignWidth), float(CRenderer::kDesignHeight), mColor);
}

} // namespace Engine
