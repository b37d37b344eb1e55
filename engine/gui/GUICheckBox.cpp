#include "gui/GUICheckBox.h"

namespace Engine
{

CGUICheckBox::CGUICheckBox(const std::string& iName) : CGUIButton(iName), mChecked("checked", false, false)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mChecked.SetSetter(this, &CGUICheckBox::SetChecked);
    GetProperties().Add(&mChecked);
}

void CGUICheckBox::SetChecked(CSimpleProperty<bool>& iProperty, const bool& iValue)
{
    iProperty.StoreValue(iValue);
    SetPressed(iValue);
}

void CGUICheckBox::OnLoaded()
{
    CGUIButton::OnLoaded();
    // Read from an element or a saved state, the value was stored without its setter.
    SetPressed(mChecked.GetValue());
}

} // namespace Engine
