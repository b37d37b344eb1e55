/*
 * Links an animation to a property of its target by name, leaving the keys to subclasses. The
 * pointer found is cached together with the material implementation generation, and
 * GetTargetProperty looks it up again once that generation has moved on. Code that uses the
 * property should therefore ask GetTargetProperty, and expect null when the name or type does not
 * match.
 */
#include "animation/PropertyAnimation.h"
#include "core/XmlAttribute.h"

#include <algorithm>

#include "render/Material.h"
#include "scene/GameObject.h"

namespace Engine
{

CPropertyAnimation::CPropertyAnimation(const std::string& iName, CGameObject* iTarget)
    : CSimpleAnimation(iName, iTarget), mPropertyName("property", "", "")
{
    mKind = KindProperty;
    mClassFlags |= ClassProperty;
    mPropertyName.SetOnChanged(this, &CPropertyAnimation::OnPropertyNameChanged);
    AddProperty(&mPropertyName);
}

bool CPropertyAnimation::ConflictsWith(CAnimation* iOther)
{
    if (iOther == this)
        return true;
    if (!iOther || !iOther->IsOfClass(ClassProperty) || iOther->GetTarget() != GetTarget())
        return false;
    // Two animations whose properties are not found do not conflict, though both pointers are
    // null.
    CProperty* property = GetTargetProperty();
    return property && static_cast<CPropertyAnimation*>(iOther)->GetTargetProperty() == property;
}

bool CPropertyAnimation::ReadXml(const pugi::xml_node& iElement)
{
    CAnimation::ReadXml(iElement);
    std::string name = GetPropertyName();
    std::replace(name.begin(), name.end(), '/', '_');
    // Stored without the change handler, so the lookup is called by hand once the name has its
    // final form: "a/b" becomes "a_b".
    mPropertyName.StoreValue(name);
    ResolveTargetProperty();
    ReadKeys(FindChild(iElement, "KEYS"));
    return true;
}

void CPropertyAnimation::CopyFrom(CAnimation& iOther)
{
    if (&iOther == this)
        return;
    CAnimation::CopyFrom(iOther);
    ResolveTargetProperty();
    if (iOther.GetKind() == GetKind())
        CopyKeys(static_cast<CPropertyAnimation&>(iOther));
}

void CPropertyAnimation::SetTargetProperty(CProperty* iProperty)
{
    // A property of another type counts as not found, because subclasses cast the pointer to their
    // own value type.
    mTargetProperty = iProperty && iProperty->GetType() == GetPropertyType() ? iProperty : nullptr;
    // Noted even for a failed lookup, which is then not repeated until the generation changes.
    mResolvedGeneration = CMaterial::GetImpGeneration();
}

CProperty* CPropertyAnimation::GetTargetProperty()
{
    // A material that changed its implementation took that implementation's properties with it.
    if (mResolvedGeneration != CMaterial::GetImpGeneration())
        ResolveTargetProperty();
    return mTargetProperty;
}

void CPropertyAnimation::ResolveTargetProperty()
{
    CGameObject* target = GetTarget();
    SetTargetProperty(target && !GetPropertyName().empty() ? target->FindProperty(GetPropertyName())
                                                           : nullptr);
}

void CPropertyAnimation::OnPropertyNameChanged(CProperty&)
{
    ResolveTargetProperty();
    if (!mTargetProperty)
        Deactivate();
}

bool CPropertyAnimation::Serialize(CStream& iStream)
{
    return CAnimation::Serialize(iStream) && WriteKeys(iStream);
}

bool CPropertyAnimation::Deserialize(CStream& iStream)
{
    // The property is found again once the whole object is back (OnOwnerDeserialized).
    mTargetProperty = nullptr;
    // One behind, so the next GetTargetProperty looks the property up instead of returning the
    // null set above.
    mResolvedGeneration = CMaterial::GetImpGeneration() - 1;
    return CAnimation::Deserialize(iStream) && ReadKeys(iStream);
}

} // namespace Engine
