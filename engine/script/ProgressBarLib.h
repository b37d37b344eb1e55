#pragma once
// The `progressBar` script library: GUI progress bars found by ID in the GUI manager's registry, their
// range, progress, direction, stretching and progress material.

struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CProgressBarLib
{
public:
    static constexpr const char* kName = "progressBar";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    static CRegistry& GetRegistry();
};

} // namespace Engine
