#pragma once
// The `guiPack` script library: loading, unloading and stacking GUI packs, and the settings their
// desktops hold (visibility, mouse transparency, hint colours and font, resource loading). A pack is
// found by its ID in the GUI manager's pack registry.

#include <cstdint>
#include <string>

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CGUIDesktop;
class CGUIPack;
class CRegistry;

class CGUIPackLib
{
public:
    static constexpr const char* kName = "guiPack";
    static constexpr const char* kClassName = "CGUIPackLib";
    static constexpr const char* kPackKind = "GUI pack";
    using Pack = CGUIPack;
    using Root = CGUIDesktop;

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // How the shared pack functions reach the GUI manager.
    static CGUIPack* FindPackById(int32_t iId);
    static CGUIPack* FindPackByName(const std::string& iName);
    static CGUIDesktop* GetRoot(CGUIPack& iPack);
    static CRegistry* GetObjectRegistry();
    static bool LoadPack(const std::string& iName);
    static void UnloadPack(CGUIPack* iPack);

    static int bringToFront(lua_State* L);
    static int sendToBack(lua_State* L);
    static int getMouseTransparent(lua_State* L);
    static int setMouseTransparent(lua_State* L);
};

} // namespace Engine
