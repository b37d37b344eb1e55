#pragma once
// The cross-fade: both objects are drawn into off-screen pictures of 1024 × 512, which are mixed by the
// share of the run that has passed and stretched over the screen.

#include <memory>

#include "game/ObjectTransition.h"
#include "render/RenderOperation.h"

namespace Engine
{

class CRenderTarget;

class CObjectTransitionAlpha : public CObjectTransition
{
public:
    static constexpr int32_t kTargetWidth = 1024;
    static constexpr int32_t kTargetHeight = 512;

    CObjectTransitionAlpha();
    ~CObjectTransitionAlpha() override;

    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    void Render() override;
    void ApplyProgress() override;

    // The share of the object reached in the picture, 0..1.
    float GetAlpha() const { return mAlpha; }

private:
    // Made on first use: a transition may be built before a device exists.
    bool PrepareTargets();
    void RenderInto(CRenderTarget& iTarget, CGameObject* iObject);

    float mAlpha = 0.0f;
    std::unique_ptr<CRenderTarget> mTargetFrom;
    std::unique_ptr<CRenderTarget> mTargetTo;
    CRenderOperation mQuad;
};

} // namespace Engine
