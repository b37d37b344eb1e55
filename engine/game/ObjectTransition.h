#pragma once
// A change from one location object to another over a span of real time, drawn by the level manager in
// place of the current location while it runs. The base keeps the two objects, the timing and the saved
// record; kinds say how the two objects look at each point of the run.

#include <cstdint>
#include <memory>

#include "core/Serializable.h"

namespace Engine
{

class CGameObject;
class CObjectTransitionAnimator;
class CRegistry;

class CObjectTransition : public ISerializable
{
public:
    static constexpr int32_t kKindAlpha = 1;
    static constexpr int32_t kKindMove = 2;
    // Durations below this count as none: the run shows its start until it is finished.
    static constexpr float kMinDuration = 0.0001f;

    // A new transition of that kind; none for an unknown kind.
    static std::unique_ptr<CObjectTransition> Create(int32_t iKind);

    explicit CObjectTransition(int32_t iKind);
    ~CObjectTransition() override;
    CObjectTransition(const CObjectTransition&) = delete;
    CObjectTransition& operator=(const CObjectTransition&) = delete;

    // The two objects by registry ID, the times and the animator; kinds append their own fields.
    bool Serialize(CStream& iStream) override;
    // The objects are looked up in the registry given by SetRegistry; a missing one fails the read.
    bool Deserialize(CStream& iStream) override;

    // Draws both objects; kinds that mix them override.
    virtual void Render();
    // Makes the objects show the current elapsed time.
    virtual void ApplyProgress() {}
    void Refresh() { ApplyProgress(); }

    void SetObjects(CGameObject* iFrom, CGameObject* iTo);
    // A duration that is negative or not a number counts as none.
    void SetDuration(float iDuration)
    {
        mDuration = iDuration >= 0.0f && iDuration < 1e30f ? iDuration : 0.0f;
    }
    void SetElapsed(float iElapsed);
    // Where saved records find their objects.
    void SetRegistry(CRegistry* iRegistry) { mRegistry = iRegistry; }

    // Begins a run at iNow (real seconds), forwards from the start or backwards from the end; a run in
    // progress first jumps to its end. Both objects are shown while it runs.
    void Start(bool iBackward, float iNow);
    // Advances the run to iNow; false once the transition has nothing left to do.
    bool Update(float iNow);
    // Jumps a running transition to its end state: the object reached shown, the other hidden.
    void Finish();
    bool IsRunning() const;
    bool Uses(const CGameObject* iObject) const { return iObject && (iObject == mFrom || iObject == mTo); }

    int32_t GetKind() const { return mKind; }
    CGameObject* GetFrom() const { return mFrom; }
    CGameObject* GetTo() const { return mTo; }
    float GetElapsed() const { return mElapsed; }
    float GetDuration() const { return mDuration; }
    CObjectTransitionAnimator* GetAnimator() const { return mAnimator.get(); }

protected:
    // The share of the run that has passed, 0..1; 0 for a run of no length.
    float Progress() const;

    CGameObject* mFrom = nullptr;
    CGameObject* mTo = nullptr;

private:
    int32_t mKind;
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    std::unique_ptr<CObjectTransitionAnimator> mAnimator;
    CRegistry* mRegistry = nullptr;
};

} // namespace Engine
