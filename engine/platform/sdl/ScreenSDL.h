#pragma once
// The desktop as SDL reports it for the first display.

#include "platform/Screen.h"

namespace Engine
{

class CScreenSDL : public CScreen
{
public:
    CScreenSDL();
};

} // namespace Engine
