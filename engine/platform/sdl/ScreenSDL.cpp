/*
 * Reads the first display's desktop size and usable area once, at construction; without usable
 * bounds the work area spans the whole desktop.
 */
#include "platform/sdl/ScreenSDL.h"

#include <SDL.h>

namespace Engine
{

CScreenSDL::CScreenSDL()
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0)
    {
        mWidth = mode.w;
        mHeight = mode.h;
    }
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        mWorkArea = {usable.x, usable.y, usable.w, usable.h};
    else
        mWorkArea = {0, 0, mWidth, mHeight};
}

} // namespace Engine
