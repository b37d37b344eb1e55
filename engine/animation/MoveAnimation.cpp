/*
 * Keeps a base position, captured on activation, and adds it to each value the vector animation
 * writes: base (10, 20) and key value (5, 0) give (15, 20).
 */
#include "animation/MoveAnimation.h"

#include <cmath>

#include "core/SimpleProperty.h"

namespace Engine
{

CMoveAnimation::CMoveAnimation(const std::string& iName, CGameObject* iTarget)
    : CSimplePropertyAnimation<CVector2>(iName, iTarget)
{
    mKind = KindMove;
    mClassFlags |= ClassMove;
}

void CMoveAnimation::Activate()
{
    // An already active animation keeps its base; the property may have moved by then, and taking
    // it again would add the offset twice.
    if (!IsActive())
        if (CProperty* property = GetTargetProperty())
            mBase = static_cast<CSimpleProperty<CVector2>*>(property)->GetValue();
    CSimplePropertyAnimation<CVector2>::Activate();
}

void CMoveAnimation::Deactivate()
{
    // Written to the property directly, as WriteValue would add the base once more.
    if (IsActive())
        if (CProperty* property = GetTargetProperty())
            static_cast<CSimpleProperty<CVector2>*>(property)->SetValue(mBase);
    CSimplePropertyAnimation<CVector2>::Deactivate();
}

void CMoveAnimation::CopyFrom(CAnimation& iOther)
{
    CSimplePropertyAnimation<CVector2>::CopyFrom(iOther);
    if (&iOther != this && iOther.GetKind() == KindMove)
        mBase = static_cast<CMoveAnimation&>(iOther).mBase;
}

void CMoveAnimation::WriteValue(const CVector2& iValue)
{
    CSimplePropertyAnimation<CVector2>::WriteValue(CVector2(mBase.x + iValue.x, mBase.y + iValue.y));
}

bool CMoveAnimation::Serialize(CStream& iStream)
{
    // The base is saved because an animation restored as active does not capture it again.
    return CSimplePropertyAnimation<CVector2>::Serialize(iStream) && iStream.WriteValue(mBase);
}

bool CMoveAnimation::Deserialize(CStream& iStream)
{
    return CSimplePropertyAnimation<CVector2>::Deserialize(iStream) && iStream.ReadValue(mBase);
}

} // namespace Engine
