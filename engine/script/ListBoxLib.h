#pragma once
// The `listBox` script library: GUI list boxes found by ID in the GUI manager's registry, their items,
// selection, scrolling and item height. Item indices are 0-based.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CGameObject;
class CRegistry;

class CListBoxLib
{
public:
    static constexpr const char* kName = "listBox";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // GUI objects: the GUI manager's registry.
    static CRegistry& GetRegistry();

    // The operations, each given the library name, the target and the index of the target's argument.
    static int getItemHeight(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setItemHeight(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getScrollPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setScrollPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getScrollVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setScrollVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getMultiselect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setMultiselect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getItemCount(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // The last item with the text, or -1.
    static int getItemIndex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // The item's text, or nil outside the list.
    static int getItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int addItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int deleteItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int clearItems(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getSelectedItemCount(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int isItemSelected(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int selectItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int deselectItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int clearSelection(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
};

} // namespace Engine
