#pragma once
// The `layoutWindow.location` script library: items of layout windows copied from objects of locations,
// designated by the window's GUI ID and the location ID of the object; the item functions, then the
// object, sprite and particle operations on the item.

#include "script/LayoutWindowItemLib.h"

struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CLayoutWindowLocationLib : public CLayoutWindowItemLib<CLayoutWindowLocationLib>
{
public:
    static constexpr const char* kName = "layoutWindow.location";
    static constexpr const char* kClassName = "CLayoutWindowLocationLib";
    static constexpr const char* kModule = "LayoutWindowLocationLib";
    static constexpr bool kFromLocation = true;

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // The level manager's registry: where the IDs of this library come from.
    static CRegistry& GetRegistry();
};

} // namespace Engine
