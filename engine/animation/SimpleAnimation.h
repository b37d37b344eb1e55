#pragma once
// Base of the animations that drive one thing directly (keyframes, frame sequences, paths), as opposed
// to composites that drive other animations; composites share a track among conflicting simple ones.

#include "animation/Animation.h"

namespace Engine
{

class CSimpleAnimation : public CAnimation
{
public:
    CSimpleAnimation(const std::string& iName, CGameObject* iTarget) : CAnimation(iName, iTarget)
    {
        mKind = KindSimple;
        mClassFlags |= ClassSimple;
    }
};

} // namespace Engine
