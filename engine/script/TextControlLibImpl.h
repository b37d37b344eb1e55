#pragma once
// The text control operations shared by `text` (location objects), `textControl` (GUI objects) and the
// layout window item library: font, text, text ID, the shown text, colours, alignment, wrapping and text
// styles. Each takes the library's name for its messages, the target the library found (null when there
// is none; an object that is no text control counts as none), the Lua state and the stack index just
// before the first value argument, and returns the number of results it pushed.

struct lua_State;

namespace Engine
{

class CGameObject;

class CTextControlLibImpl
{
public:
    static int getFont(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setFont(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getText(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setText(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getTextID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTextID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getCurrentText(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getTextColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTextColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getTextColorDisabled(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTextColorDisabled(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getAligment(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setAligment(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getWrap(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setWrap(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int applyStyle(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
};

} // namespace Engine
