#pragma once
// The sprite operations shared by the libraries that reach sprites (`sprite` for location objects, `gui`
// for GUI objects, the layout window item libraries): the texture, texture rectangle, colour and alpha
// of a material, chosen by an optional last state argument on objects with one material per state, and
// the sprite's own flags. Each takes the library's name for its messages, the target the library found
// (null when there is none; an object that is no sprite counts as none), the Lua state and the stack
// index just before the first value argument, and returns the number of results it pushed.

struct lua_State;

namespace Engine
{

class CGameObject;

class CSpriteLibImpl
{
public:
    static int getTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getTextureRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTextureRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int animateColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int animateTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int animateTexRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getChangeMaterialWhenAnimation(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex);
    static int setChangeMaterialWhenAnimation(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex);
};

} // namespace Engine
