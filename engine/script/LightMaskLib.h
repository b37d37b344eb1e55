#pragma once
// The `lightMask` script library: the game manager's light mask, its darkness colour, the light's
// position, texture and shape, the object carried with the light and the darkness colour's animation.

#include <cstdint>

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CLightMaskLib
{
public:
    static constexpr const char* kName = "lightMask";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    static int isEnabled(lua_State* L);
    static int setEnabled(lua_State* L);
    // Four integers red, green, blue, alpha; each is clamped to 0..255 when set.
    static int getClearColor(lua_State* L);
    static int setClearColor(lua_State* L);
    static int getMaskPosition(lua_State* L);
    static int setMaskPosition(lua_State* L);
    // The texture's ID, empty when there is none.
    static int getMaskTexture(lua_State* L);
    static int setMaskTexture(lua_State* L);
    // (id): the light's shape from that location or GUI sprite.
    static int setMaskPropertiesLocation(lua_State* L);
    static int setMaskPropertiesGUI(lua_State* L);
    // (id): a copy of that location or GUI object is carried with the light.
    static int setObjectLocation(lua_State* L);
    static int setObjectGUI(lua_State* L);
    static int resetObject(lua_State* L);
    // (red, green, blue, alpha, duration)
    static int animateClearColor(lua_State* L);
    static int stopAnimationClearColor(lua_State* L);

private:
    static int SetMaskProperties(lua_State* L, CRegistry* iRegistry, const char* iOperation);
    static int SetObject(lua_State* L, CRegistry* iRegistry, const char* iOperation);
};

} // namespace Engine
