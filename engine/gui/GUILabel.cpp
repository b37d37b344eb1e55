/*
 * Marks a text control as a label by kind and class bit.
 */
#include "gui/GUILabel.h"

namespace Engine
{

CGUILabel::CGUILabel(const std::string& iName) : CGUITextControl(iName)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
}

} // namespace Engine
