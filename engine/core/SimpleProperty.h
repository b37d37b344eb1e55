#pragma once
// A property holding one value of a plain type (bool, int, float, strings, the value types).

#include "core/XmlAttribute.h"
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>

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
    // A copy keeps its value in itself, wherever the original kept its own.
    CSimpleProperty(const CSimpleProperty& iOther)
        : CProperty(iOther), mValue(iOther.GetValue()), mDefaultValue(iOther.mDefaultValue),
          mSetter(iOther.mSetter)
    {
    }
    CSimpleProperty& operator=(const CSimpleProperty& iOther)
    {
        if (this != &iOther)
        {
            CProperty::operator=(iOther);
            *mStore = iOther.GetValue();
            mDefaultValue = iOther.mDefaultValue;
            mSetter = iOther.mSetter;
        }
        return *this;
    }

    const T& GetValue() const { return *mStore; }
    const T& GetDefaultValue() const { return mDefaultValue; }
    // Stores directly, without setter or callback: the path of loading code.
    void StoreValue(const T& iValue) { *mStore = iValue; }
    void SetDefaultValue(const T& iValue) { mDefaultValue = iValue; }

    // The run-time path: through the owner's setter when there is one, then the change callback.
    void SetValue(const T& iValue)
    {
        if (mSetter)
            (mOwner->*mSetter)(*this, iValue);
        else
            *mStore = iValue;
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
        if (!attribute || !Traits::FromText(attribute.value(), *mStore))
            *mStore = mDefaultValue;
    }

    void WriteXml(pugi::xml_node& iElement) const override
    {
        if (!IsChanged())
            return;
        pugi::xml_attribute attribute = iElement.attribute(mFullName->c_str());
        if (!attribute)
            attribute = iElement.append_attribute(mFullName->c_str());
        attribute.set_value(Traits::ToText(*mStore).c_str());
    }

    bool IsChanged() const override { return !Traits::Equal(*mStore, mDefaultValue); }
    void Clear() override { *mStore = Traits::Zero(); }
    void Reset() override { *mStore = mDefaultValue; }

    bool Assign(const CProperty& iOther) override
    {
        if (iOther.GetType() != mType)
            return false;
        *mStore = static_cast<const CSimpleProperty<T>&>(iOther).GetValue();
        return true;
    }

    bool Serialize(CStream& iStream) override { return Traits::Write(iStream, *mStore); }
    bool Deserialize(CStream& iStream) override { return Traits::Read(iStream, *mStore); }

    // Keeps the value in storage of the owner's from now on, where the owner reads it directly: an object
    // keeps what every frame reads of it together. The storage must outlive the property.
    void BindStore(T* iStore)
    {
        *iStore = std::move(*mStore);
        mStore = iStore;
    }

private:
    T mValue;
    T mDefaultValue;
    Setter mSetter = nullptr;
    T* mStore = &mValue;
};

} // namespace Engine
