#pragma once
// The scroll bar operations that `scrollBar` (GUI) and `scrollBarLocation` share: the range, the value,
// the page and step sizes and the buttons' size, each through the bar's own rules. A target that is not a
// scroll bar is "Scrollbar not found".

struct lua_State;

namespace Engine
{

class CGameObject;

class CScrollBarLibImpl
{
public:
    // Each getter returns the setting, each setter takes it as its one argument.
    static int getMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getValue(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setValue(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getLargeChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setLargeChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getSmallChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setSmallChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getBtnSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setBtnSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
};

} // namespace Engine
