/*
 * Sets up a property's type, flag bit and names, and passes changes to the callback, if one is
 * set.
 */
#include "core/Property.h"

namespace Engine
{

// Codes 1 to 11 give the bit 1 << code, so 3 gives 8; other codes give 1.
CProperty::CProperty(int iType, std::string iName)
    : mType(iType), mFlags(iType >= 1 && iType <= 11 ? 1u << iType : 1u), mName(std::move(iName)), mFullName(mName)
{
}

void CProperty::SetParent(CProperty* iParent)
{
    mParent = iParent;
    mFullName = mName;
    // Walks up to the root, so "x" under "b" under "a" becomes "a_b_x".
    for (CProperty* parent = iParent; parent; parent = parent->mParent)
        mFullName = parent->mName + "_" + mFullName;
}

void CProperty::NotifyChanged()
{
    if (mOnChanged)
        mOnChanged(*this);
}

} // namespace Engine
