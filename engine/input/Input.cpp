/*
 * Folds each event into the mouse position, button mask and key table that the getters report.
 */
#include "input/Input.h"

namespace Engine
{

void CInput::ApplyEvent(const CInputEvent& iEvent)
{
    switch (iEvent.type)
    {
    case CInputEvent::ButtonDown:
        // Buttons add up as bits: left (2) and then right (8) gives 10, and releasing left leaves
        // 8.
        mButtons |= iEvent.button;
        mMouseX = iEvent.x;
        mMouseY = iEvent.y;
        break;
    case CInputEvent::ButtonUp:
        mButtons &= ~iEvent.button;
        mMouseX = iEvent.x;
        mMouseY = iEvent.y;
        break;
    case CInputEvent::MouseMove:
        mMouseX = iEvent.x;
        mMouseY = iEvent.y;
        break;
    case CInputEvent::MouseEnter:
        mMouseInside = true;
        break;
    case CInputEvent::MouseLeave:
        mMouseInside = false;
        break;
    case CInputEvent::KeyDown:
        // Codes outside 0 to 144 are ignored, since they would index past the table.
        if (iEvent.key >= 0 && iEvent.key < kKeyCount)
            mKeys[iEvent.key] = 1;
        break;
    case CInputEvent::KeyUp:
        if (iEvent.key >= 0 && iEvent.key < kKeyCount)
            mKeys[iEvent.key] = 0;
        break;
    default:
        break;
    }
}

void CInput::ReleaseAll()
{
    mKeys.fill(0);
    mButtons = 0;
}

} // namespace Engine
