#pragma once
// Receives the game's input events; each operation returns true when it consumed the event. Buttons are
// the engine's mask (2 left, 4 middle, 8 right), keys the engine's key codes, characters UTF-16 units.

#include <cstdint>

namespace Engine
{

class IInputHandler
{
public:
    virtual ~IInputHandler() = default;
    virtual bool OnClick(uint32_t) { return false; }
    virtual bool OnMouseDown(uint32_t) { return false; }
    virtual bool OnMouseUp(uint32_t) { return false; }
    // The position is read from CInput.
    virtual bool OnMouseMove() { return false; }
    virtual bool OnMouseEnter() { return false; }
    virtual bool OnMouseLeave() { return false; }
    virtual bool OnKeyDown(int32_t) { return false; }
    virtual bool OnKeyUp(int32_t) { return false; }
    virtual bool OnChar(char16_t) { return false; }
};

} // namespace Engine
