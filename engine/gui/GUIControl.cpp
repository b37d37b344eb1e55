/*
 * Puts the enabled property in front of the sprite's mouse handling. Each handler here tests
 * IsEnabled first, so a disabled control answers false and the sprite's handler, with its side
 * effects, never runs.
 */
#include "gui/GUIControl.h"

namespace Engine
{

CGUIControl::CGUIControl(const std::string& iName) : CSprite(iName), mEnabled("enabled", true, true)
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    GetProperties().Add(&mEnabled);
}

bool CGUIControl::OnClick(uint32_t iButton)
{
    return IsEnabled() && CSprite::OnClick(iButton);
}

bool CGUIControl::OnMouseDown(uint32_t iButton)
{
    return IsEnabled() && CSprite::OnMouseDown(iButton);
}

bool CGUIControl::OnMouseUp(uint32_t iButton)
{
    return IsEnabled() && CSprite::OnMouseUp(iButton);
}

bool CGUIControl::OnMouseMove()
{
    return IsEnabled() && CSprite::OnMouseMove();
}

} // namespace Engine
