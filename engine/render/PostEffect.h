#pragma once
// A full-screen overlay through which a scene is drawn, running over a span of real time; the base keeps
// the timing and the saved record, kinds say what the overlay looks like at each point of its run.

#include <cstdint>
#include <memory>

#include "core/Serializable.h"

namespace Engine
{

class IPostEffectRenderable;

class CPostEffect : public ISerializable
{
public:
    static constexpr int32_t kKindFade = 1;
    // Durations at or below this never run: the effect keeps the look it was built with.
    static constexpr float kMinDuration = 0.0001f;

    // A new effect of that kind; none for an unknown kind.
    static std::unique_ptr<CPostEffect> Create(int32_t iKind);

    explicit CPostEffect(int32_t iKind) : mKind(iKind) {}
    CPostEffect(const CPostEffect&) = delete;
    CPostEffect& operator=(const CPostEffect&) = delete;

    // Kind, running flag, start, duration and elapsed time; kinds append their own fields.
    bool Serialize(CStream& iStream) override;
    // False when the record belongs to another kind.
    bool Deserialize(CStream& iStream) override;

    // Draws the renderable's scene, then the overlay.
    virtual void Render(IPostEffectRenderable& iRenderable) = 0;
    // iFraction is the share of the run that has passed, 0..1.
    virtual void ApplyProgress(float iFraction) = 0;
    // Shows the look of the current elapsed time.
    void Refresh() { ApplyProgress(Fraction()); }

    // Starts the run at iNow (real seconds) unless it runs already or the duration is too short to run.
    void Start(float iDuration, float iNow);
    void SetElapsed(float iElapsed);
    // Advances to iNow; false once the effect is not running (it never ran, or its time is over).
    bool Update(float iNow);
    // Stops the run where it stands.
    void Stop() { mActive = false; }

    bool IsActive() const { return mActive; }
    float GetStartTime() const { return mStartTime; }
    float GetDuration() const { return mDuration; }
    float GetElapsed() const { return mElapsed; }
    int32_t GetKind() const { return mKind; }

private:
    // A run too short to measure counts as complete, so nothing is ever divided by zero.
    float Fraction() const { return mDuration > kMinDuration ? mElapsed / mDuration : 1.0f; }

    bool mActive = false;
    float mStartTime = 0.0f;
    float mDuration = 0.0f;
    float mElapsed = 0.0f;
    int32_t mKind;
};

} // namespace Engine
