#pragma once
// One input event as the window delivers it to the application's frame.

#include <cstdint>
#include <string>

namespace Engine
{

struct CInputEvent
{
    enum Type
    {
        ButtonDown = 1,
        ButtonUp = 2,
        MouseMove = 3,
        MouseEnter = 4,
        MouseLeave = 5,
        KeyDown = 6,
        KeyUp = 7,
        Character = 8,
        Maximise = 9,
        Text = 10
    };

    int32_t type = 0;
    // 2 left, 4 middle, 8 right; 1 for events that are not button events.
    uint32_t button = 1;
    int32_t x = 0;
    int32_t y = 0;
    int32_t key = 0;
    char16_t character = 0;
    std::u16string text;
};

} // namespace Engine
