#pragma once
// The fade: a plain quad over the whole 1024 × 768 design area whose colour moves from one colour to
// another over the effect's run, drawn in every frame while the effect exists.

#include "core/RGBA.h"
#include "render/PostEffect.h"
#include "render/RenderOperation.h"

namespace Engine
{

class CFadePostEffect : public CPostEffect
{
public:
    CFadePostEffect();

    // The colours run from iFrom to iTo; the quad keeps its present colour until the run moves it.
    void SetColors(const CRGBA& iFrom, const CRGBA& iTo);

    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;
    // A restored fade shows the colour of its saved progress in the very first frame.
    void OnDeserialized() override;

    void Render(IPostEffectRenderable& iRenderable) override;
    void ApplyProgress(float iFraction) override;

    const CRGBA& GetFromColor() const { return mFromColor; }
    const CRGBA& GetToColor() const { return mToColor; }
    const CRGBA& GetColor() const { return mColor; }

private:
    void BuildQuad();

    CRGBA mFromColor;
    CRGBA mToColor;
    CRGBA mColor;
    CRenderOperation mQuad;
};

} // namespace Engine
