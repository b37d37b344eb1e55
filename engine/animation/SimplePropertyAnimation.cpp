/*
 * Holds keys sorted by time and writes the value found between two neighbouring keys into the
 * target's property. Keys come from AddKey, XML, a stream or another animation; the paths that
 * take in new times make them finite and leave the list in time order, because Sample walks it
 * front to back and stops at the first key not before the progress. Apply then goes through
 * GetTargetProperty, Sample and WriteValue.
 */
#include "animation/SimplePropertyAnimation.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cmath>

#include "core/SimpleProperty.h"

namespace Engine
{

namespace
{
// The kind code and class bit of each value type.
template <class T> struct CKindOf;
// The general template has no definition, so an animation of a type without a specialisation here
// fails to compile.
template <> struct CKindOf<float>
{
    static constexpr int32_t kKind = CAnimation::KindFloat;
    static constexpr uint32_t kBit = CAnimation::ClassFloat;
};
template <> struct CKindOf<CVector2>
{
    static constexpr int32_t kKind = CAnimation::KindVector2;
    static constexpr uint32_t kBit = CAnimation::ClassVector2;
};
template <> struct CKindOf<CRGBA>
{
    static constexpr int32_t kKind = CAnimation::KindColor;
    static constexpr uint32_t kBit = CAnimation::ClassColor;
};
template <> struct CKindOf<CRectF>
{
    static constexpr int32_t kKind = CAnimation::KindRectF;
    static constexpr uint32_t kBit = CAnimation::ClassRectF;
};

float Lerp(float iFrom, float iTo, float iT)
{
    return iFrom + (iTo - iFrom) * iT;
}

// Colours step per byte by the truncated signed difference, so a channel can fall as well as rise.
uint8_t LerpByte(uint8_t iFrom, uint8_t iTo, float iT)
{
    // The cast cuts towards zero: 10 to 13 at 0.5 steps by 1 and gives 11, while 13 to 10 steps by
    // -1 and gives 12.
    int step = static_cast<int>((static_cast<int>(iTo) - static_cast<int>(iFrom)) * iT);
    return static_cast<uint8_t>(std::clamp(static_cast<int>(iFrom) + step, 0, 255));
}

float Interpolate(float iFrom, float iTo, float iT)
{
    return Lerp(iFrom, iTo, iT);
}
CVector2 Interpolate(const CVector2& iFrom, const CVector2& iTo, float iT)
{
    return CVector2(Lerp(iFrom.x, iTo.x, iT), Lerp(iFrom.y, iTo.y, iT));
}
CRectF Interpolate(const CRectF& iFrom, const CRectF& iTo, float iT)
{
    return CRectF(Lerp(iFrom.x1, iTo.x1, iT), Lerp(iFrom.y1, iTo.y1, iT), Lerp(iFrom.x2, iTo.x2, iT),
                  Lerp(iFrom.y2, iTo.y2, iT));
}
CRGBA Interpolate(const CRGBA& iFrom, const CRGBA& iTo, float iT)
{
    return CRGBA(LerpByte(iFrom.r, iTo.r, iT), LerpByte(iFrom.g, iTo.g, iT), LerpByte(iFrom.b, iTo.b, iT),
                 LerpByte(iFrom.a, iTo.a, iT));
}

// A time that is not a number would break the ordering that the sort and the search in AddKey
// depend on, so such times and infinite ones become 0.
float FiniteTime(float iTime)
{
    return std::isfinite(iTime) ? iTime : 0.0f;
}
} // namespace

template <class T>
CSimplePropertyAnimation<T>::CSimplePropertyAnimation(const std::string& iName, CGameObject* iTarget)
    : CPropertyAnimation(iName, iTarget)
{
    // The base constructors have already run and set the general simple kind; it is replaced here,
    // while the class bit is added to those already set.
    mKind = CKindOf<T>::kKind;
    mClassFlags |= CKindOf<T>::kBit;
}

template <class T> void CSimplePropertyAnimation<T>::AddKey(float iTime, const T& iValue)
{
    iTime = FiniteTime(iTime);
    // Finds the first key later than the new one: with keys at 0, 1, 1 and 2, a key at 1 goes in
    // at index 3. The list must already be sorted.
    auto place =
        std::upper_bound(mKeys.begin(), mKeys.end(), iTime,
                         [](float iKeyTime, const CAnimationKey<T>& iKey) { return iKeyTime < iKey.mTime; });
    mKeys.insert(place, CAnimationKey<T>(iTime, iValue));
}

template <class T> void CSimplePropertyAnimation<T>::SortKeys()
{
    // Stability matters where two keys share a time to make a jump: Sample comes up to the first
    // of them and goes on from the last, and ApplyEnd takes the very last key.
    std::stable_sort(mKeys.begin(), mKeys.end(),
                     [](const CAnimationKey<T>& iA, const CAnimationKey<T>& iB)
                     { return iA.mTime < iB.mTime; });
}

template <class T> bool CSimplePropertyAnimation<T>::Sample(float iProgress, T& oValue) const
{
    if (mKeys.empty())
        return false;
    // The last key before the progress and the first at or after it. With keys at 0, 1 and 3, a
    // progress of 1.5 picks 1 and 3, and t becomes 0.5 / 2 = 0.25.
    const CAnimationKey<T>* before = nullptr;
    const CAnimationKey<T>* after = nullptr;
    for (const CAnimationKey<T>& key : mKeys)
    {
        if (key.mTime < iProgress)
            before = &key;
        else
        {
            after = &key;
            break;
        }
    }
    // Up to the first key there is no earlier one, and past the last no later one; the same key
    // then stands on both sides, the span is 0 and its value holds.
    if (!before)
        before = after;
    if (!after)
        after = before;
    // In double: keys at the ends of the float range would give an infinite span and no number.
    double span = static_cast<double>(after->mTime) - before->mTime;
    float t = std::fabs(span) > 0.0001
                  ? static_cast<float>((static_cast<double>(iProgress) - before->mTime) / span)
                  : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    oValue = Interpolate(before->mValue, after->mValue, t);
    return true;
}

template <class T> void CSimplePropertyAnimation<T>::Apply(float iProgress)
{
    if (!IsActive())
        return;
    CProperty* property = GetTargetProperty();
    // Left unset until Sample succeeds, so it is written only after a true result.
    T value;
    if (property && Sample(iProgress, value))
        WriteValue(value);
}

// Does not go through Sample, which at the shared time of several last keys would stop at the
// first of them.
template <class T> void CSimplePropertyAnimation<T>::ApplyEnd()
{
    if (IsActive() && !mKeys.empty() && GetTargetProperty())
        WriteValue(mKeys.back().mValue);
}

template <class T> void CSimplePropertyAnimation<T>::WriteValue(const T& iValue)
{
    // The cast relies on SetTargetProperty having kept a property of the type GetPropertyType
    // names.
    if (CProperty* property = GetTargetProperty())
        static_cast<CSimpleProperty<T>*>(property)->SetValue(iValue);
}

template <class T> void CSimplePropertyAnimation<T>::ReadKeys(const pugi::xml_node& iKeys)
{
    mKeys.clear();
    // Element names are not looked at: each child element becomes a key. A missing or unreadable
    // time counts as 0 and such a value as the type's default, so the key is still added.
    for (pugi::xml_node element = iKeys.first_child(); element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        float time = 0.0f;
        if (pugi::xml_attribute attribute = FindAttribute(element, "time"))
            if (!CPropertyTraits<float>::FromText(attribute.value(), time))
                time = 0.0f;
        T value{};
        if (pugi::xml_attribute attribute = FindAttribute(element, "value"))
            if (!CPropertyTraits<T>::FromText(attribute.value(), value))
                value = T{};
        mKeys.emplace_back(FiniteTime(time), value);
    }
    SortKeys();
}

template <class T> void CSimplePropertyAnimation<T>::CopyKeys(CPropertyAnimation& iOther)
{
    // The cast is unchecked: iOther must animate the same value type.
    mKeys = static_cast<CSimplePropertyAnimation<T>&>(iOther).mKeys;
}

template <class T> bool CSimplePropertyAnimation<T>::WriteKeys(CStream& iStream)
{
    // The count goes first, as ReadKeys expects it.
    uint32_t count = static_cast<uint32_t>(mKeys.size());
    if (!iStream.WriteValue(count))
        return false;
    for (CAnimationKey<T>& key : mKeys)
        if (!SerializeObject(key, iStream))
            return false;
    return true;
}

template <class T> bool CSimplePropertyAnimation<T>::ReadKeys(CStream& iStream)
{
    mKeys.clear();
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    // Keys are read one at a time: a count larger than the record ends in a failed read, not an allocation.
    for (uint32_t i = 0; i < count; ++i)
    {
        CAnimationKey<T> key;
        if (!DeserializeObject(key, iStream))
            return false;
        key.mTime = FiniteTime(key.mTime);
        mKeys.push_back(key);
    }
    SortKeys();
    return true;
}

// The member definitions live in this file, so another value type needs an instantiation here, an
// extern line in the header, a CKindOf and an Interpolate.
template class CSimplePropertyAnimation<float>;
template class CSimplePropertyAnimation<CVector2>;
template class CSimplePropertyAnimation<CRGBA>;
template class CSimplePropertyAnimation<CRectF>;

} // namespace Engine
