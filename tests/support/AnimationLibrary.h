#pragma once
// Every game needs a global animation library to start; test games that play none get an empty one.

#include <string>

#include "TempDir.h"

namespace Engine::Test
{

inline constexpr const char* kEmptyAnimationLibrary = "<LIBRARY><ANIMATIONS/></LIBRARY>";

// iAssets is the assets folder inside the temporary folder ("game/Assets").
inline void WriteAnimationLibrary(const CTempDir& iDir, const std::string& iAssets)
{
    iDir.Write(iAssets + "/Animations/Animations.xml", kEmptyAnimationLibrary);
}

} // namespace Engine::Test
