#pragma once
// The game window over SDL, made for OpenGL drawing. Only one exists at a time.

#include "platform/Window.h"

struct SDL_Window;

namespace Engine
{

class CWindowSDL : public CWindow
{
public:
    // Hidden, undecorated and untitled until its user sets it up; none when SDL cannot make it.
    static CWindowSDL* Create(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight);
    ~CWindowSDL() override;

    static CWindowSDL* Instance() { return sInstance; }

    void SetRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight) override;
    void SetClientRect(int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight) override;
    void SetTitle(const std::u16string& iTitle) override;
    void SetVisible(bool iVisible) override;
    void SetDecorated(bool iDecorated) override;
    void SetPopup(bool iPopup) override;
    CWindowRect InnerRect(const CWindowRect& iOuter) const override;
    CWindowRect OuterRect(const CWindowRect& iClient) const override;

    SDL_Window* GetHandle() const { return mHandle; }
    bool HasFocus() const;

private:
    explicit CWindowSDL(SDL_Window* iHandle);
    void Refresh();
    void Borders(int& oTop, int& oLeft, int& oBottom, int& oRight) const;

    static inline CWindowSDL* sInstance = nullptr;
    SDL_Window* mHandle;
};

} // namespace Engine
