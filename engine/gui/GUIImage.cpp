/*
 * Gives a plain control its own kind and class bit.
 */
#include "gui/GUIImage.h"

namespace Engine
{

CGUIImage::CGUIImage(const std::string& iName) : CGUIControl(iName)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
}

} // namespace Engine
