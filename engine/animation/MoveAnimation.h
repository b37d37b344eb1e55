#pragma once
// A vector animation whose keys are offsets from where the property stood when the animation was
// attached: the same move plays from any starting point, and detaching it puts the object back.

#include "animation/SimplePropertyAnimation.h"

namespace Engine
{

class CMoveAnimation : public CSimplePropertyAnimation<CVector2>
{
public:
    CMoveAnimation(const std::string& iName, CGameObject* iTarget);

    void Activate() override;
    void Deactivate() override;
    void CopyFrom(CAnimation& iOther) override;
    void WriteValue(const CVector2& iValue) override;
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    const CVector2& GetBase() const { return mBase; }

private:
    CVector2 mBase;
};

} // namespace Engine
