#pragma once
// The `guiPack` script library: loading, unloading and stacking GUI packs, and the settings their
// desktops hold (visibility, mouse transparency, hint colours and font, resource loading). A pack is
// found by its ID in the GUI manager's pack registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CGUIPackLib
{
public:
    static constexpr const char* kName = "guiPack";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    static int getIDByName(lua_State* L);
    static int getObjectIDByPath(lua_State* L);
    static int load(lua_State* L);
    static int unload(lua_State* L);
    static int bringToFront(lua_State* L);
    static int sendToBack(lua_State* L);
    static int getVisible(lua_State* L);
    static int setVisible(lua_State* L);
    static int getMouseTransparent(lua_State* L);
    static int setMouseTransparent(lua_State* L);
    static int getHintTextColor(lua_State* L);
    static int setHintTextColor(lua_State* L);
    static int getHintBackColor(lua_State* L);
    static int setHintBackColor(lua_State* L);
    static int getHintFont(lua_State* L);
    static int setHintFont(lua_State* L);
    static int isLoadResources(lua_State* L);
    static int isDeferredResourceLoading(lua_State* L);
    static int preloadResources(lua_State* L);
};

} // namespace Engine
