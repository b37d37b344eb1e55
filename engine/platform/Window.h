#pragma once
// The game window: its outer and client rectangles, title, visibility and style.

#include <cstdint>
#include <string>

namespace Engine
{

struct CWindowRect
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

class CWindow
{
public:
    virtual ~CWindow() = default;
    virtual void SetRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight) = 0;
    virtual void SetClientRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight) = 0;
    virtual void SetTitle(const std::u16string& iTitle) = 0;
    virtual void SetVisible(bool iVisible) = 0;
    virtual void SetDecorated(bool iDecorated) = 0;
    virtual void SetPopup(bool iPopup) = 0;
    // The client area inside an outer rectangle, and the outer rectangle around a client area.
    virtual CWindowRect InnerRect(const CWindowRect& iOuter) const = 0;
    virtual CWindowRect OuterRect(const CWindowRect& iClient) const = 0;

    const CWindowRect& GetRect() const { return mRect; }
    const CWindowRect& GetClientRect() const { return mClientRect; }
    const std::u16string& GetTitle() const { return mTitle; }
    bool IsVisible() const { return mVisible; }
    bool IsDecorated() const { return mDecorated; }
    bool IsPopup() const { return mPopup; }

protected:
    CWindowRect mRect;
    CWindowRect mClientRect;
    std::u16string mTitle;
    bool mVisible = false;
    bool mDecorated = false;
    bool mPopup = false;
};

} // namespace Engine
