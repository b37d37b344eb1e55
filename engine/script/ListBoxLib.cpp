/*
 * Offers GUI list boxes to Lua scripts. The registered functions are CScriptFrontEnd wrappers,
 * which give each operation the target object and the index of the target's argument; the
 * operation's own arguments follow at iIndex + 1 and iIndex + 2. Operations pass the target
 * through Need, which raises an error unless it is a list box, and those that change or test one
 * item also pass its index through NeedIndex. Plain settings are then read and written by
 * CScriptProperty through a member pointer, while items and selection go through the box's
 * methods.
 */
#include "script/ListBoxLib.h"

#include <string>

#include <lua.hpp>

#include "gui/GUILabel.h"
#include "gui/GUIListBox.h"
#include "gui/GUIScrollBar.h"
#include "platform/TextConversion.h"
#include "script/GUILib.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"
#include "script/ScriptProperty.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CListBoxLib>;

// The number beside each operation equals the target plus the arguments that operation reads: 1
// for getItemCount (target), 2 for getItem (target, index), 3 for setItem (target, index, text).
// It has to change together with the arguments.
const luaL_Reg kFunctions[] = {
    {"getItemHeight", &F::Call<&CListBoxLib::getItemHeight, 1>},
    {"setItemHeight", &F::Call<&CListBoxLib::setItemHeight, 2>},
    {"getScrollPosition", &F::Call<&CListBoxLib::getScrollPosition, 1>},
    {"setScrollPosition", &F::Call<&CListBoxLib::setScrollPosition, 2>},
    {"getScrollVisible", &F::Call<&CListBoxLib::getScrollVisible, 1>},
    {"setScrollVisible", &F::Call<&CListBoxLib::setScrollVisible, 2>},
    {"getMultiselect", &F::Call<&CListBoxLib::getMultiselect, 1>},
    {"setMultiselect", &F::Call<&CListBoxLib::setMultiselect, 2>},
    {"getItemCount", &F::Call<&CListBoxLib::getItemCount, 1>},
    {"getItemIndex", &F::Call<&CListBoxLib::getItemIndex, 2>},
    {"getItem", &F::Call<&CListBoxLib::getItem, 2>},
    {"setItem", &F::Call<&CListBoxLib::setItem, 3>},
    {"addItem", &F::Call<&CListBoxLib::addItem, 2>},
    {"deleteItem", &F::Call<&CListBoxLib::deleteItem, 2>},
    {"clearItems", &F::Call<&CListBoxLib::clearItems, 1>},
    {"getSelectedItemCount", &F::Call<&CListBoxLib::getSelectedItemCount, 1>},
    {"isItemSelected", &F::Call<&CListBoxLib::isItemSelected, 2>},
    {"selectItem", &F::Call<&CListBoxLib::selectItem, 2>},
    {"deselectItem", &F::Call<&CListBoxLib::deselectItem, 2>},
    {"clearSelection", &F::Call<&CListBoxLib::clearSelection, 1>},
    {nullptr, nullptr},
};

const char* const kInvalidIndex = "Invalid item index";

// Turns the target into a list box. A null target and an object of another class both end in
// "Listbox not found", and since the result is a reference, callers use it without a check of
// their own. This relies on Fail not returning.
CGUIListBox& Need(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    auto* box =
        iObject && iObject->IsOfClass(CGUIListBox::kClassBit) ? dynamic_cast<CGUIListBox*>(iObject) : nullptr;
    if (!box)
        CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CListBoxLib::") + iOperation).c_str(),
                          "Listbox not found");
    return *box;
}

// An item index as scripts give it: a number the 32-bit range cannot hold is outside every list; a value
// that is no number at all counts as 0, as wrong types do everywhere.
int32_t ReadIndex(lua_State* L, int iIndex)
{
    int32_t value = 0;
    // ReadInt fails in both special cases, so the Lua type tells them apart: 5000000000 is a
    // number and becomes -1, while a table leaves the result at 0.
    if (!CScriptArgs::ReadInt(L, iIndex, value) && lua_type(L, iIndex) == LUA_TNUMBER)
        return -1;
    return value;
}

// The index argument of an item of the box; an index outside the list is the operation's error.
int32_t NeedIndex(const char* iLibrary, CGUIListBox& iBox, lua_State* L, int iIndex, const char* iOperation)
{
    const int32_t index = ReadIndex(L, iIndex);
    // GetItem doubles as the range check, as it gives null outside the list. With three items, 0
    // to 2 pass, while 3 and -1 raise the error. A value that is no number counts as 0 and so
    // means the first item, or an error in an empty box.
    if (!iBox.GetItem(index))
        CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CListBoxLib::") + iOperation).c_str(),
                          kInvalidIndex);
    return index;
}

} // namespace

const luaL_Reg* CListBoxLib::GetFunctions()
{
    return kFunctions;
}

CRegistry& CListBoxLib::GetRegistry()
{
    // List boxes share one registry, and so one ID space, with the objects of CGUILib.
    return CGUILib::GetRegistry();
}

int CListBoxLib::getItemHeight(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    // The argument index is left unnamed in operations like this one, because they read nothing
    // beyond the target.
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getItemHeight"), &CGUIListBox::mItemHeight);
}

int CListBoxLib::setItemHeight(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // The new value is the argument right after the target, hence iIndex + 1; the other setters
    // follow the same rule.
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setItemHeight"),
                                &CGUIListBox::mItemHeight);
}

int CListBoxLib::getScrollPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getScrollPosition"),
                                &CGUIListBox::mScrollPosition);
}

int CListBoxLib::setScrollPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setScrollPosition"),
                                &CGUIListBox::mScrollPosition);
}

int CListBoxLib::getScrollVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    // Visibility belongs to the box's scroll bar, an object of its own, and not to the list box.
    lua_pushboolean(L, Need(iLibrary, iObject, L, "getScrollVisible").GetScrollBar().IsVisible());
    return 1;
}

int CListBoxLib::setScrollVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUIScrollBar& bar = Need(iLibrary, iObject, L, "setScrollVisible").GetScrollBar();
    // The bar is passed as its CGameObject base, the class that the member pointer
    // &CGameObject::mVisible is written for.
    return CScriptProperty::Set(L, iIndex + 1, static_cast<CGameObject&>(bar), &CGameObject::mVisible);
}

int CListBoxLib::getMultiselect(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getMultiselect"), &CGUIListBox::mMultiselect);
}

int CListBoxLib::setMultiselect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setMultiselect"),
                                &CGUIListBox::mMultiselect);
}

int CListBoxLib::getItemCount(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushinteger(L, Need(iLibrary, iObject, L, "getItemCount").GetItemCount());
    return 1;
}

int CListBoxLib::getItemIndex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUIListBox& box = Need(iLibrary, iObject, L, "getItemIndex");
    // Labels hold UTF-16 text, so the script's string is converted once, before the comparisons.
    const std::u16string text = ToWide(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    int32_t found = -1;
    // Runs from the end and stops at the first match, which makes the last equal item win: for
    // "a", "b", "a" a search for "a" gives 2. In an empty box the loop starts at -1, never runs,
    // and -1 is answered.
    for (int32_t i = box.GetItemCount() - 1; i >= 0 && found < 0; --i)
        if (box.GetItem(i)->mTextProperty.GetValue() == text)
            found = i;
    lua_pushinteger(L, found);
    return 1;
}

int CListBoxLib::getItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // Uses ReadIndex instead of NeedIndex, so an index outside the list gives nil here and not an
    // error; a script can walk the items until it meets nil.
    CGUILabel* item = Need(iLibrary, iObject, L, "getItem").GetItem(ReadIndex(L, iIndex + 1));
    if (!item)
    {
        lua_pushnil(L);
        return 1;
    }
    return CScriptArgs::PushText(L, ToNarrow(item->mTextProperty.GetValue()));
}

int CListBoxLib::setItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUIListBox& box = Need(iLibrary, iObject, L, "setItem");
    // The pointer can be dereferenced at once, because NeedIndex has just found an item at this
    // index in the same box.
    CGUILabel& item = *box.GetItem(NeedIndex(iLibrary, box, L, iIndex + 1, "setItem"));
    // The text comes second after the target. The label stays the same object and only its text is
    // replaced.
    item.mTextProperty.SetValue(ToWide(CScriptArgs::TextOr(L, iIndex + 2, std::string())));
    return 0;
}

int CListBoxLib::addItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // The script gets no index back for the new item.
    Need(iLibrary, iObject, L, "addItem").AddItem(ToWide(CScriptArgs::TextOr(L, iIndex + 1, std::string())));
    return 0;
}

// The item leaves at once and is freed after the frame: its own handlers may call this.
int CListBoxLib::deleteItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUIListBox& box = Need(iLibrary, iObject, L, "deleteItem");
    // The index is checked before the box is touched, so a wrong one raises the error and leaves
    // the list as it was.
    box.DeleteItem(NeedIndex(iLibrary, box, L, iIndex + 1, "deleteItem"));
    return 0;
}

int CListBoxLib::clearItems(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    Need(iLibrary, iObject, L, "clearItems").ClearItems();
    return 0;
}

int CListBoxLib::getSelectedItemCount(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    // The selection's size is unsigned, while Lua integers are signed, hence the cast.
    lua_pushinteger(L, static_cast<lua_Integer>(
                           Need(iLibrary, iObject, L, "getSelectedItemCount").GetSelection().size()));
    return 1;
}

int CListBoxLib::isItemSelected(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUIListBox& box = Need(iLibrary, iObject, L, "isItemSelected");
    // An index outside the list is an error here, not false, so false means that the item exists
    // but is not selected.
    const int32_t index = NeedIndex(iLibrary, box, L, iIndex + 1, "isItemSelected");
    lua_pushboolean(L, box.IsItemSelected(index));
    return 1;
}

int CListBoxLib::selectItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUIListBox& box = Need(iLibrary, iObject, L, "selectItem");
    const int32_t index = NeedIndex(iLibrary, box, L, iIndex + 1, "selectItem");
    // What happens to the other selected items is left to the box; the multiselect setting is not
    // consulted here.
    box.SelectItem(index);
    return 0;
}

int CListBoxLib::deselectItem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGUIListBox& box = Need(iLibrary, iObject, L, "deselectItem");
    // Only the index is checked, not whether the item is selected at the moment.
    const int32_t index = NeedIndex(iLibrary, box, L, iIndex + 1, "deselectItem");
    box.DeselectItem(index);
    return 0;
}

int CListBoxLib::clearSelection(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    // With no index to read, the target is the one thing that can be wrong here.
    Need(iLibrary, iObject, L, "clearSelection").ClearSelection();
    return 0;
}

} // namespace Engine
