#pragma once
// An animation that drives one property of its target by name ("position", "default_color", ...); the
// property is found again whenever the target's material implementation may have changed.

#include <pugixml.hpp>

#include "animation/SimpleAnimation.h"

namespace Engine
{

class CPropertyAnimation : public CSimpleAnimation
{
public:
    CPropertyAnimation(const std::string& iName, CGameObject* iTarget);

    bool ConflictsWith(CAnimation* iOther) override;
    // The shared properties, the property name ("a/b" names a nested property "a_b"), then the keys.
    bool ReadXml(const pugi::xml_node& iElement) override;
    void CopyFrom(CAnimation& iOther) override;
    void OnProgressChanged() override { Apply(GetProgress()); }
    void OnOwnerDeserialized() override { ResolveTargetProperty(); }
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    // Keeps the property only when it has the type this animation drives.
    virtual void SetTargetProperty(CProperty* iProperty);
    // The property driven, looked up again when materials changed since it was found; null when the
    // target has none of that name and type.
    CProperty* GetTargetProperty();
    void ResolveTargetProperty();
    const std::string& GetPropertyName() const { return mPropertyName.GetValue(); }

    CSimpleProperty<std::string> mPropertyName;

protected:
    virtual int GetPropertyType() const = 0;
    virtual void ReadKeys(const pugi::xml_node& iKeys) = 0;
    virtual void CopyKeys(CPropertyAnimation& iOther) = 0;
    virtual bool WriteKeys(CStream& iStream) = 0;
    virtual bool ReadKeys(CStream& iStream) = 0;
    // Writes the value at the progress (nothing without keys or property, or while inactive).
    virtual void Apply(float iProgress) = 0;

private:
    void OnPropertyNameChanged(CProperty&);

    CProperty* mTargetProperty = nullptr;
    uint32_t mResolvedGeneration = 0;
};

} // namespace Engine
