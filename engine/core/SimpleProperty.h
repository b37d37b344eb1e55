#pragma once
// A property holding one value of a plain type (bool, int, float, strings, the value types).

#include "core/XmlAttribute.h"
#include <cstring>
#include <string_view>
#include <type_traits>

#include "core/Property.h"
#include "core/PropertyTraits.h"

namespace Engine
{

template <class T> class CSimpleProperty : public CProperty
{
public:
    using Traits = CPropertyTraits<T>;
    // A member of the owner, like the change callback.
    using Setter = void (IPropertyEventHandler::*)(CSimpleProperty<T>& iProperty, const T& iValue);

    CSimpleProperty(std::string_view iName, const T& iValue, const T& iDefault)
        : CProperty(Traits::kType, iName), mValue(iValue), mDefaultValue(iDefault)
    {
    }

    const T& GetValue() const { return mValue; }
    const T& GetDefaultValue() const { return mDefaultValue; }
    // Stores directly, without setter or callback: the path of loading code.
    void StoreValue(const T& iValue) { mValue = iValue; }
    void SetDefaultValue(const T& iValue) { mDefaultValue = iValue; }

    // The run-time path: through the owner's setter when there is one, then the change callback.
    void SetValue(const T& iValue)
    {
        if (mSetter)
            (mOwner->*mSetter)(*this, iValue);
        else
            mValue = iValue;
        NotifyChanged();
    }

    template <class Owner>
    void SetSetter(Owner* iOwner, void (Owner::*iSetter)(CSimpleProperty<T>&, const T&))
    {
        mOwner = iOwner;
        mSetter = static_cast<Setter>(iSetter);
    }

    void ReadXml(const pugi::xml_node& iElement) override
    {
        pugi::xml_attribute attribute = FindAttribute(iElement, mFullName->c_str());
        if (!attribute || !Traits::FromText(attribute.value(), mValue))
            mValue = mDefaultValue;
    }

    void WriteXml(pugi::xml_node& iElement) const override
    {
        if (!IsChanged())
            return;
        pugi::xml_attribute attribute = iElement.attribute(mFullName->c_str());
        if (!attribute)
            attribute = iElement.append_attribute(mFullName->c_str());
        attribute.set_value(Traits::ToText(mValue).c_str());
    }

    bool IsChanged() const override { return !Traits::Equal(mValue, mDefaultValue); }
    void Clear() override { mValue = Traits::Zero(); }
    void Reset() override { mValue = mDefaultValue; }

    bool Assign(const CProperty& iOther) override
    {
        if (iOther.GetType() != mType)
            return false;
        mValue = static_cast<const CSimpleProperty<T>&>(iOther).mValue;
        return true;
    }

    bool Serialize(CStream& iStream) override { return Traits::Write(iStream, mValue); }
    bool Deserialize(CStream& iStream) override { return Traits::Read(iStream, mValue); }

private:
    T mValue;
    T mDefaultValue;
    Setter mSetter = nullptr;
};

} // namespace Engine
