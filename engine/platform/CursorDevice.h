#pragma once
// The platform's mouse pointer: colour cursors made from pictures in memory, the standard arrow, which
// cursor is shown and whether the pointer is shown at all.

#include <cstdint>
#include <memory>

namespace Engine
{

class CBitmap;

class CCursorDevice
{
public:
    using Handle = void*;

    virtual ~CCursorDevice() = default;

    // A cursor from a top-down 32-bit BGRA picture with its hotspot; null when the platform refuses it
    // (no video, no cursor support, a size it cannot show).
    virtual Handle CreateColorCursor(const CBitmap& iPicture, int32_t iHotspotX, int32_t iHotspotY) = 0;
    // The platform's own arrow, owned by the platform: never passed to DestroyCursor. May be null.
    virtual Handle GetArrowCursor() = 0;
    virtual void DestroyCursor(Handle iCursor) = 0;
    virtual void SetCursor(Handle iCursor) = 0;
    virtual void ShowCursor(bool iShow) = 0;

    // The device of the running platform.
    static std::unique_ptr<CCursorDevice> Create();
};

} // namespace Engine
