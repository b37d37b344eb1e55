/*
 * Keeps a property's short and full names as pointers into the shared name table and passes
 * changes to the owner's callback.
 */
#include "core/Property.h"

#include "core/PropertyName.h"

namespace Engine
{

CProperty::CProperty(int iType, std::string_view iName)
    : mType(iType), mFlags(iType >= 1 && iType <= 11 ? 1u << iType : 1u),
      mName(&CPropertyName::Intern(iName)), mFullName(mName)
{
}

void CProperty::SetParent(CProperty* iParent)
{
    mParent = iParent;
    if (!iParent)
    {
        mFullName = mName;
        return;
    }
    std::string fullName = *mName;
    // Ancestors must be linked first: c under b under a becomes a_b_c once, here.
    for (CProperty* parent = iParent; parent; parent = parent->mParent)
        fullName = *parent->mName + "_" + fullName;
    mFullName = &CPropertyName::Intern(fullName);
}

void CProperty::NotifyChanged()
{
    if (mOnChanged)
        (mOwner->*mOnChanged)(*this);
}

} // namespace Engine
