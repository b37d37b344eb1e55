/*
 * Wraps the one SDL window and tracks two rectangles for it, the outer one with borders and the
 * client one without. SDL places and sizes the client area, so SetRect takes the borders off
 * through InnerRect, and SetClientRect adds them through OuterRect before it calls SetRect.
 * Moving, resizing or redecorating ends in Refresh, which reads the result back from SDL instead
 * of relying on the values asked for.
 */
#include "platform/sdl/WindowSDL.h"

#include <SDL.h>

#include "core/Panic.h"
#include "platform/TextConversion.h"

namespace Engine
{

CWindowSDL* CWindowSDL::Create(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight)
{
    if (sInstance)
        Panic("WindowSDL class can have one instance", "WindowSDL", __LINE__);
    // A width or height of 0 or less becomes 1, as in SetRect.
    SDL_Window* handle = SDL_CreateWindow("", iX, iY, iWidth > 0 ? iWidth : 1, iHeight > 0 ? iHeight : 1,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
    if (!handle)
    {
        Panic(std::string("Error creating window: ") + SDL_GetError(), "WindowSDL", __LINE__);
        return nullptr;
    }
    return new CWindowSDL(handle);
}

CWindowSDL::CWindowSDL(SDL_Window* iHandle) : mHandle(iHandle)
{
    sInstance = this;
    Refresh();
}

CWindowSDL::~CWindowSDL()
{
    SDL_DestroyWindow(mHandle);
    // Clears the pointer only if it still names this window, so another instance's entry survives.
    if (sInstance == this)
        sInstance = nullptr;
}

void CWindowSDL::Borders(int& oTop, int& oLeft, int& oBottom, int& oRight) const
{
    oTop = oLeft = oBottom = oRight = 0;
    // An undecorated window has no borders to ask for. Where SDL cannot tell the sizes, all four
    // count as 0 and the outer rectangle equals the client area.
    if (mDecorated && SDL_GetWindowBordersSize(mHandle, &oTop, &oLeft, &oBottom, &oRight) != 0)
        oTop = oLeft = oBottom = oRight = 0;
}

void CWindowSDL::Refresh()
{
    int x, y, w, h;
    SDL_GetWindowPosition(mHandle, &x, &y);
    SDL_GetWindowSize(mHandle, &w, &h);
    int top, left, bottom, right;
    Borders(top, left, bottom, right);
    mClientRect = {0, 0, w, h};
    // A client area of 800 × 600 at (100, 100) with a top border of 30 and 5 on the other sides
    // gives (95, 70, 810, 635).
    mRect = {x - left, y - top, w + left + right, h + top + bottom};
}

void CWindowSDL::SetRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight)
{
    CWindowRect client = InnerRect({iX, iY, iWidth, iHeight});
    SDL_SetWindowPosition(mHandle, client.x, client.y);
    SDL_SetWindowSize(mHandle, client.width > 0 ? client.width : 1, client.height > 0 ? client.height : 1);
    Refresh();
}

void CWindowSDL::SetClientRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight)
{
    // SetRect takes the same borders off again, so the client area lands where the caller asked.
    CWindowRect outer = OuterRect({iX, iY, iWidth, iHeight});
    SetRect(outer.x, outer.y, outer.width, outer.height);
}

void CWindowSDL::SetTitle(const std::u16string& iTitle)
{
    mTitle = iTitle;
    SDL_SetWindowTitle(mHandle, ToNarrow(iTitle).c_str());
}

void CWindowSDL::SetVisible(bool iVisible)
{
    mVisible = iVisible;
    if (iVisible)
        SDL_ShowWindow(mHandle);
    else
        SDL_HideWindow(mHandle);
}

void CWindowSDL::SetDecorated(bool iDecorated)
{
    mDecorated = iDecorated;
    // Borders show only on a decorated window that is no popup. SetPopup applies the same rule, so
    // the two can be called in either order.
    SDL_SetWindowBordered(mHandle, iDecorated && !mPopup ? SDL_TRUE : SDL_FALSE);
    Refresh();
}

void CWindowSDL::SetPopup(bool iPopup)
{
    mPopup = iPopup;
    SDL_SetWindowBordered(mHandle, mDecorated && !iPopup ? SDL_TRUE : SDL_FALSE);
    Refresh();
}

CWindowRect CWindowSDL::InnerRect(const CWindowRect& iOuter) const
{
    int top, left, bottom, right;
    Borders(top, left, bottom, right);
    return {iOuter.x + left, iOuter.y + top, iOuter.width - left - right, iOuter.height - top - bottom};
}

CWindowRect CWindowSDL::OuterRect(const CWindowRect& iClient) const
{
    int top, left, bottom, right;
    Borders(top, left, bottom, right);
    return {iClient.x - left, iClient.y - top, iClient.width + left + right, iClient.height + top + bottom};
}

bool CWindowSDL::HasFocus() const
{
    return (SDL_GetWindowFlags(mHandle) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

} // namespace Engine
