#pragma once
// A keyframe animation of one float, vector, colour or rectangle property: values between keys are
// interpolated linearly; before the first key and after the last the nearest key holds.

#include <vector>

#include "animation/AnimationKey.h"
#include "animation/PropertyAnimation.h"
#include "core/RGBA.h"
#include "core/RectF.h"
#include "core/Vector2.h"

namespace Engine
{

template <class T> class CSimplePropertyAnimation : public CPropertyAnimation
{
public:
    CSimplePropertyAnimation(const std::string& iName, CGameObject* iTarget);

    // Keeps the keys sorted by time; a key at the time of others goes after them.
    void AddKey(float iTime, const T& iValue);
    void ClearKeys() { mKeys.clear(); }
    const std::vector<CAnimationKey<T>>& GetKeys() const { return mKeys; }
    // The interpolated value at the progress; false without keys.
    bool Sample(float iProgress, T& oValue) const;
    // Stores the value into the driven property through its setter and change callback.
    virtual void WriteValue(const T& iValue);

protected:
    int GetPropertyType() const override { return CPropertyTraits<T>::kType; }
    void ReadKeys(const pugi::xml_node& iKeys) override;
    void CopyKeys(CPropertyAnimation& iOther) override;
    bool WriteKeys(CStream& iStream) override;
    bool ReadKeys(CStream& iStream) override;
    void Apply(float iProgress) override;
    // The last key's value, even where several keys share the last time.
    void ApplyEnd() override;
    // Equal times keep their order.
    void SortKeys();

    std::vector<CAnimationKey<T>> mKeys;
};

extern template class CSimplePropertyAnimation<float>;
extern template class CSimplePropertyAnimation<CVector2>;
extern template class CSimplePropertyAnimation<CRGBA>;
extern template class CSimplePropertyAnimation<CRectF>;

} // namespace Engine
