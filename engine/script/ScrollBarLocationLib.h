#pragma once
// The `scrollBarLocation` script library: scroll bars of the location found by ID in the level manager's
// registry.

struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CScrollBarLocationLib
{
public:
    static constexpr const char* kName = "scrollBarLocation";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    static CRegistry& GetRegistry();
};

} // namespace Engine
