#pragma once
// Told when an animation set gains, loses or drops all its animations (composites follow their inner set).

#include <vector>

namespace Engine
{

class CAnimation;
class CAnimationSet;

class IAnimationSetListener
{
public:
    virtual ~IAnimationSetListener() = default;
    virtual void OnAnimationAdded(CAnimationSet* iSet, CAnimation* iAnimation) = 0;
    virtual void OnAnimationRemoved(CAnimationSet* iSet, CAnimation* iAnimation) = 0;
    virtual void OnAnimationsCleared(CAnimationSet* iSet, const std::vector<CAnimation*>& iAnimations) = 0;
};

} // namespace Engine
