#pragma once
// A named, typed value with a default: reads itself from an XML attribute, writes itself to one,
// and saves itself in a binary stream.

#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/PropertyEventHandler.h"
#include "core/Serializable.h"

namespace Engine
{

class CProperty : public ISerializable
{
public:
    enum Type
    {
        TypeBool = 1,
        TypeInt = 2,
        TypeFloat = 3,
        TypeString = 4,
        TypeWString = 5,
        TypeVector2 = 6,
        TypeRectF = 7,
        TypeRect = 8,
        TypeColor = 9,
        TypeArray = 10,
        TypeSet = 11
    };

    // A member of the owner; every owner is an IPropertyEventHandler, so one pointer type serves all.
    using ChangedCallback = void (IPropertyEventHandler::*)(CProperty& iProperty);

    CProperty(int iType, std::string_view iName);
    ~CProperty() override = default;

    virtual void ReadXml(const pugi::xml_node& iElement) = 0;
    virtual void WriteXml(pugi::xml_node& iElement) const = 0;
    virtual bool IsChanged() const = 0;
    virtual void Clear() = 0;
    virtual void Reset() = 0;
    // Copies the value of a property of the same type; false for another type.
    virtual bool Assign(const CProperty& iOther) = 0;

    int GetType() const { return mType; }
    uint32_t GetFlags() const { return mFlags; }
    const std::string& GetName() const { return *mName; }
    const std::string& GetFullName() const { return *mFullName; }
    CProperty* GetParent() const { return mParent; }
    void SetParent(CProperty* iParent);

    // The owner is told after every change made through SetValue.
    template <class Owner> void SetOnChanged(Owner* iOwner, void (Owner::*iCallback)(CProperty&))
    {
        mOwner = iOwner;
        mOnChanged = static_cast<ChangedCallback>(iCallback);
    }
    IPropertyEventHandler* GetOwner() const { return mOwner; }

protected:
    void NotifyChanged();

    int mType;
    uint32_t mFlags;
    // Shared copies (CPropertyName): a scene holds tens of thousands of properties with few names.
    const std::string* mName;
    const std::string* mFullName;
    CProperty* mParent = nullptr;
    // The setter and the change callback are members of this owner.
    IPropertyEventHandler* mOwner = nullptr;
    ChangedCallback mOnChanged = nullptr;
};

} // namespace Engine
