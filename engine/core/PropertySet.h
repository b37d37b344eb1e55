#pragma once
// The properties of one object, in the order they were added; the object's XML element and saved state.

#include <vector>

#include "core/Property.h"

namespace Engine
{

class CPropertySet : public ISerializable
{
public:
    CPropertySet() = default;
    ~CPropertySet() override;
    CPropertySet(const CPropertySet&) = delete;
    CPropertySet& operator=(const CPropertySet&) = delete;

    // False for null or a property already in the set. The set does not own its properties.
    bool Add(CProperty* iProperty);
    void Remove(CProperty* iProperty);
    CProperty* Find(const std::string& iName) const;
    const std::vector<CProperty*>& GetProperties() const { return mProperties; }

    void ReadXml(const pugi::xml_node& iElement);
    void WriteXml(pugi::xml_node& iElement) const;
    void ResetAll();
    // Assigns every property of iOther that has a same-named, same-typed one here.
    void CopyFrom(const CPropertySet& iOther);

    // The count, then per property a changed flag and, when set, the value.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

private:
    std::vector<CProperty*> mProperties;
    CProperty* mParent = nullptr;
};

} // namespace Engine
