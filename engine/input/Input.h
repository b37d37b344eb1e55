#pragma once
// The state of mouse and keyboard as of the events applied so far this frame.

#include <array>
#include <cstdint>

#include "app/InputEvent.h"
#include "core/Singleton.h"

namespace Engine
{

class CInput : public CSingletonOf<CInput>
{
public:
    static constexpr int kKeyCount = 145;

    enum Key
    {
        KeyEscape = 1,
        KeyBackspace = 14,
        KeyEnter = 28,
        KeyH = 35,
        KeyShift = 42,
        KeyM = 50,
        KeyUp = 121,
        KeyLeft = 123,
        KeyRight = 124,
        KeyDown = 126,
        KeyInsert = 128,
        KeyDelete = 129
    };

    enum Button
    {
        ButtonLeft = 2,
        ButtonMiddle = 4,
        ButtonRight = 8
    };

    void ApplyEvent(const CInputEvent& iEvent);
    // Held keys and buttons are let go, as when the window loses the focus.
    void ReleaseAll();

    int32_t GetMouseX() const { return mMouseX; }
    int32_t GetMouseY() const { return mMouseY; }
    bool IsKeyHeld(int32_t iKey) const { return iKey >= 0 && iKey < kKeyCount && mKeys[iKey] != 0; }
    uint32_t GetButtons() const { return mButtons; }
    bool IsMouseInside() const { return mMouseInside; }

private:
    int32_t mMouseX = 0;
    int32_t mMouseY = 0;
    std::array<uint8_t, kKeyCount> mKeys{};
    uint32_t mButtons = 0;
    bool mMouseInside = false;
};

} // namespace Engine
