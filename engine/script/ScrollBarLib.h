#pragma once
// The `scrollBar` script library: GUI scroll bars found by ID in the GUI manager's registry.

struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CScrollBarLib
{
public:
    static constexpr const char* kName = "scrollBar";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    static CRegistry& GetRegistry();
};

} // namespace Engine
