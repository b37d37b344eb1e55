#pragma once
// Mouse pointers over SDL: colour cursors straight from memory, so no cursor file is ever written out.

#include "platform/CursorDevice.h"

struct SDL_Surface;

namespace Engine
{

class CCursorDeviceSDL : public CCursorDevice
{
public:
    ~CCursorDeviceSDL() override;

    Handle CreateColorCursor(const CBitmap& iPicture, int32_t iHotspotX, int32_t iHotspotY) override;
    Handle GetArrowCursor() override;
    void DestroyCursor(Handle iCursor) override;
    void SetCursor(Handle iCursor) override;
    void ShowCursor(bool iShow) override;

    // The picture as an SDL surface of its own (the same BGRA bytes, row by row), or null for an
    // empty picture or when SDL cannot allocate it. The caller frees it.
    static SDL_Surface* MakeSurface(const CBitmap& iPicture);

private:
    // Made on first use when the video driver offers no default cursor.
    void* mArrow = nullptr;
    bool mArrowOwned = false;
};

} // namespace Engine
