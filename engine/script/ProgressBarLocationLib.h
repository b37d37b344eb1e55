#pragma once
// The `progressBarLocation` script library: progress bars of the location found by ID in the level
// manager's registry, their range, progress, direction and stretching.

struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CProgressBarLocationLib
{
public:
    static constexpr const char* kName = "progressBarLocation";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    static CRegistry& GetRegistry();
};

} // namespace Engine
