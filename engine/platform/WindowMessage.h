#pragma once
// What the platform tells the application about its window, in the engine's own terms.

#include <cstdint>

namespace Engine
{

struct CWindowMessage
{
    enum Type
    {
        Close,       // the user asks to close the window
        KeyDown,     // key: engine key code
        KeyUp,       // key: engine key code
        Character,   // character: one UTF-16 unit
        Maximise,    // the window's maximise request
        MouseMove,   // x, y
        ButtonDown,  // button mask 2, 4 or 8; x, y
        ButtonUp,    // button mask; x, y
        MouseLeave,  // the mouse left the client area
    };

    Type type = Close;
    int32_t key = 0;
    uint32_t button = 0;
    int32_t x = 0;
    int32_t y = 0;
    char16_t character = 0;
};

class IWindowMessageHandler
{
public:
    virtual ~IWindowMessageHandler() = default;
    // True when the message was handled.
    virtual bool HandleWindowMessage(const CWindowMessage& iMessage) = 0;
};

} // namespace Engine
