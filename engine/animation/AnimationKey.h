#pragma once
// One keyframe: a time in seconds and the value the property has there.

#include "core/PropertyTraits.h"
#include "core/Serializable.h"

namespace Engine
{

template <class T> class CAnimationKey : public ISerializable
{
public:
    CAnimationKey() = default;
    CAnimationKey(float iTime, const T& iValue) : mTime(iTime), mValue(iValue) {}

    bool Serialize(CStream& iStream) override
    {
        return iStream.WriteValue(mTime) && CPropertyTraits<T>::Write(iStream, mValue);
    }
    bool Deserialize(CStream& iStream) override
    {
        return iStream.ReadValue(mTime) && CPropertyTraits<T>::Read(iStream, mValue);
    }

    float mTime = 0.0f;
    T mValue{};
};

} // namespace Engine
