/*
 * Turns pictures in memory into SDL cursors and switches the pointer between them. A handle is an
 * SDL_Cursor pointer passed without its type. A colour cursor lives until DestroyCursor, while the
 * arrow is cached and stays with the device. Creating, setting and showing a cursor first check
 * that SDL's video subsystem is running.
 */
#include "platform/sdl/CursorDeviceSDL.h"

#include <SDL.h>

#include <cstring>

#include "resources/Bitmap.h"

namespace Engine
{

std::unique_ptr<CCursorDevice> CCursorDevice::Create()
{
    return std::make_unique<CCursorDeviceSDL>();
}

CCursorDeviceSDL::~CCursorDeviceSDL()
{
    // A default cursor from SDL_GetDefaultCursor belongs to SDL, so only an arrow created here is
    // freed.
    if (mArrowOwned && mArrow)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(mArrow));
}

SDL_Surface* CCursorDeviceSDL::MakeSurface(const CBitmap& iPicture)
{
    if (iPicture.IsEmpty())
        return nullptr;
    // BGRA32 names the bytes in memory order, whatever the machine's byte order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, iPicture.GetWidth(), iPicture.GetHeight(), 32,
                                                          SDL_PIXELFORMAT_BGRA32);
    if (!surface)
        return nullptr;
    // Rows are copied one at a time because SDL may pad them: a picture 3 pixels wide has 12-byte
    // rows, while the surface's pitch can be larger.
    const size_t rowBytes = size_t(iPicture.GetWidth()) * 4;
    for (int32_t y = 0; y < iPicture.GetHeight(); ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + size_t(y) * surface->pitch,
                    iPicture.GetData() + size_t(y) * rowBytes, rowBytes);
    return surface;
}

CCursorDevice::Handle CCursorDeviceSDL::CreateColorCursor(const CBitmap& iPicture, int32_t iHotspotX,
                                                          int32_t iHotspotY)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return nullptr;
    SDL_Surface* surface = MakeSurface(iPicture);
    if (!surface)
        return nullptr;
    SDL_Cursor* cursor = SDL_CreateColorCursor(surface, iHotspotX, iHotspotY);
    // SDL keeps its own copy of the pixels, so the surface can go whether or not the cursor was
    // made.
    SDL_FreeSurface(surface);
    return cursor;
}

CCursorDevice::Handle CCursorDeviceSDL::GetArrowCursor()
{
    if (mArrow || !SDL_WasInit(SDL_INIT_VIDEO))
        return mArrow;
    if (SDL_Cursor* arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW))
    {
        mArrow = arrow;
        mArrowOwned = true;
    }
    else
        mArrow = SDL_GetDefaultCursor();
    return mArrow;
}

void CCursorDeviceSDL::DestroyCursor(Handle iCursor)
{
    // The shared arrow is skipped here, since later GetArrowCursor calls still hand it out.
    if (iCursor && iCursor != mArrow)
        SDL_FreeCursor(static_cast<SDL_Cursor*>(iCursor));
}

void CCursorDeviceSDL::SetCursor(Handle iCursor)
{
    if (iCursor && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetCursor(static_cast<SDL_Cursor*>(iCursor));
}

void CCursorDeviceSDL::ShowCursor(bool iShow)
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(iShow ? SDL_ENABLE : SDL_DISABLE);
}

} // namespace Engine
