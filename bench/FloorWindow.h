#pragma once
// A hidden window with a GL context of its own, made with the same attributes as the renderer's, for a floor
// that draws in the same process while the real application keeps its window and context. Either side
// makes its context current before its frames, so the two can take turns frame block by frame block.

#include <SDL.h>

namespace Engine::Bench
{

class CFloorWindow
{
public:
    // The context the caller's thread has now (the application's) is kept, to be made current again.
    CFloorWindow(int iWidth, int iHeight)
        : mOtherWindow(SDL_GL_GetCurrentWindow()), mOtherContext(SDL_GL_GetCurrentContext())
    {
        mWindow = SDL_CreateWindow("floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, iWidth, iHeight,
                                   SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (!mWindow)
            return;
        mContext = SDL_GL_CreateContext(mWindow);
        if (!mContext)
            return;
        MakeCurrent();
        SDL_GL_SetSwapInterval(0);
    }
    ~CFloorWindow()
    {
        if (mContext)
            SDL_GL_DeleteContext(mContext);
        if (mWindow)
            SDL_DestroyWindow(mWindow);
        MakeOtherCurrent();
    }
    CFloorWindow(const CFloorWindow&) = delete;
    CFloorWindow& operator=(const CFloorWindow&) = delete;

    bool IsReady() const { return mContext != nullptr; }
    void MakeCurrent() { SDL_GL_MakeCurrent(mWindow, mContext); }
    // Back to the context that was current when this window was made.
    void MakeOtherCurrent()
    {
        if (mOtherWindow && mOtherContext)
            SDL_GL_MakeCurrent(mOtherWindow, mOtherContext);
    }
    void Present() { SDL_GL_SwapWindow(mWindow); }

private:
    SDL_Window* mOtherWindow;
    SDL_GLContext mOtherContext;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
};

} // namespace Engine::Bench
