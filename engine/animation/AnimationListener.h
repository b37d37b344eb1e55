#pragma once
// Told when an animation goes away, so whoever indexes it (the animation manager) lets go of it.

namespace Engine
{

class CAnimation;

class IAnimationListener
{
public:
    virtual ~IAnimationListener() = default;
    virtual void OnAnimationReleased(CAnimation* iAnimation) = 0;
};

} // namespace Engine
