#pragma once
// The desktop: the current display mode's size and the work area without panels.

#include "platform/Window.h"

namespace Engine
{

class CScreen
{
public:
    virtual ~CScreen() = default;
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    const CWindowRect& GetWorkArea() const { return mWorkArea; }

protected:
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    CWindowRect mWorkArea;
};

} // namespace Engine
