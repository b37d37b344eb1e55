#pragma once
// Drives one object transition along real time, forwards or backwards, and puts its objects into their
// end state when the time is over.

#include "core/Serializable.h"

namespace Engine
{

class CObjectTransition;

class CObjectTransitionAnimator : public ISerializable
{
public:
    explicit CObjectTransitionAnimator(CObjectTransition& iTransition) : mTransition(iTransition) {}

    void Start(bool iBackward, float iNow);
    // Sets the transition's elapsed time for iNow, or finishes it once its time is over.
    void Update(float iNow);
    // The end state: the elapsed time at the end of the run's direction, the object reached shown and the
    // other hidden, both through their property setters so change handlers run.
    void Finish();

    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    bool IsActive() const { return mActive; }
    bool IsBackward() const { return mBackward; }
    float GetStartTime() const { return mStartTime; }

private:
    CObjectTransition& mTransition;
    float mStartTime = 0.0f;
    bool mBackward = false;
    bool mActive = false;
};

} // namespace Engine
