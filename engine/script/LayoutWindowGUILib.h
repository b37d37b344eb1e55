#pragma once
// The `layoutWindow.gui` script library: items of layout windows copied from objects of GUI packs,
// designated by the window's GUI ID and the GUI ID of the object; what `layoutWindow.location` offers,
// and the text control operations.

#include "script/LayoutWindowItemLib.h"

struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CLayoutWindowGUILib : public CLayoutWindowItemLib<CLayoutWindowGUILib>
{
public:
    static constexpr const char* kName = "layoutWindow.gui";
    static constexpr const char* kClassName = "CLayoutWindowGUILib";
    static constexpr const char* kModule = "LayoutWindowGUILib";
    static constexpr bool kFromLocation = false;

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // The GUI manager's registry: where the IDs of this library come from.
    static CRegistry& GetRegistry();
};

} // namespace Engine
