/*
 * Keeps an ordered list of property pointers and forwards XML access, resets and binary saving to
 * them. The order is part of the binary format: Serialize stores no names, so Deserialize needs
 * the same properties added in the same order. Since the set does not own them, a property must
 * stay alive for as long as it is listed.
 */
#include "core/PropertySet.h"

#include <algorithm>

namespace Engine
{

CPropertySet::~CPropertySet() = default;

bool CPropertySet::Add(CProperty* iProperty)
{
    // Only the pointer is compared, so two properties with the same name can both be added.
    if (!iProperty || std::find(mProperties.begin(), mProperties.end(), iProperty) != mProperties.end())
        return false;
    mProperties.push_back(iProperty);
    iProperty->SetParent(mParent);
    return true;
}

void CPropertySet::Remove(CProperty* iProperty)
{
    auto it = std::find(mProperties.begin(), mProperties.end(), iProperty);
    // A property that is not listed here keeps its parent, and null also ends here.
    if (it == mProperties.end())
        return;
    mProperties.erase(it);
    iProperty->SetParent(nullptr);
}

CProperty* CPropertySet::Find(const std::string& iName) const
{
    // A "set/name" path would address a nested set; no object has one.
    if (iName.find('/') != std::string::npos)
        return nullptr;
    // The match is case-sensitive, and the first one added wins.
    for (CProperty* property : mProperties)
        if (property->GetName() == iName)
            return property;
    return nullptr;
}

void CPropertySet::ReadXml(const pugi::xml_node& iElement)
{
    for (CProperty* property : mProperties)
        property->ReadXml(iElement);
}

void CPropertySet::WriteXml(pugi::xml_node& iElement) const
{
    for (CProperty* property : mProperties)
        property->WriteXml(iElement);
}

void CPropertySet::ResetAll()
{
    for (CProperty* property : mProperties)
        property->Reset();
}

void CPropertySet::CopyFrom(const CPropertySet& iOther)
{
    for (CProperty* other : iOther.mProperties)
    {
        CProperty* mine = Find(other->GetName());
        if (mine && mine->GetType() == other->GetType())
            mine->Assign(*other);
    }
}

bool CPropertySet::Serialize(CStream& iStream)
{
    uint32_t count = static_cast<uint32_t>(mProperties.size());
    if (!iStream.WriteValue(count))
        return false;
    for (CProperty* property : mProperties)
    {
        // An unchanged value costs just its flag; on loading it keeps what ResetAll gave it.
        bool changed = property->IsChanged();
        if (!WriteBool(iStream, changed))
            return false;
        if (changed && !SerializeObject(*property, iStream))
            return false;
    }
    return true;
}

bool CPropertySet::Deserialize(CStream& iStream)
{
    // Must come before reading, since the stream says nothing about the values of unchanged
    // properties. After a failure further down, the properties already read keep their new values
    // and the later ones stay reset.
    ResetAll();
    uint32_t count;
    // Without names in the stream, the count is the one check that it fits this set before values
    // are read.
    if (!iStream.ReadValue(count) || count != mProperties.size())
        return false;
    for (CProperty* property : mProperties)
    {
        uint8_t flag;
        if (!iStream.ReadValue(flag))
            return false;
        // Anything but 0 or 1 means the data is not a property set of this layout.
        if (flag > 1)
            return false;
        if (flag == 1 && !DeserializeObject(*property, iStream))
            return false;
    }
    return true;
}

} // namespace Engine
