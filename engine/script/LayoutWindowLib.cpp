/*
 * Lets scripts read and set the layout of a layout window, clear and count its items, and scroll
 * to one of them. Each function checks its argument count and then gets the window through Need,
 * which raises a script error unless the target is a layout window. Getters and setters work
 * directly on the window's properties. Scrolling computes a target offset for each axis and hands
 * it to a temporary animation.
 */
#include "script/LayoutWindowLib.h"

#include <algorithm>

#include <lua.hpp>

#include "gui/GUILayoutWindow.h"
#include "script/GUILib.h"
#include "script/LayoutWindowGUILib.h"
#include "script/LayoutWindowLocationLib.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"
#include "script/ScriptProperty.h"
#include "script/TemporaryAnimation.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CLayoutWindowLib>;

// The GUI and location variants differ in the ID space they search. Errors raised by the borrowed
// GUI functions still name `layoutWindow.gui`, since the name comes from their own library class.
const luaL_Reg kFunctions[] = {
    {"getVerticalLayout", &CLayoutWindowLib::getVerticalLayout},
    {"setVerticalLayout", &CLayoutWindowLib::setVerticalLayout},
    {"getRowSize", &CLayoutWindowLib::getRowSize},
    {"setRowSize", &CLayoutWindowLib::setRowSize},
    {"getItemSize", &CLayoutWindowLib::getItemSize},
    {"setItemSize", &CLayoutWindowLib::setItemSize},
    {"getItemOffset", &CLayoutWindowLib::getItemOffset},
    {"setItemOffset", &CLayoutWindowLib::setItemOffset},
    {"getContentOffset", &CLayoutWindowLib::getContentOffset},
    {"setContentOffset", &CLayoutWindowLib::setContentOffset},
    // The item libraries' own functions, under the window's library too.
    {"addItem", &CLayoutWindowGUILib::addItem},
    {"deleteItem", &CLayoutWindowGUILib::deleteItem},
    {"addItemLocation", &CLayoutWindowLocationLib::addItem},
    {"deleteItemLocation", &CLayoutWindowLocationLib::deleteItem},
    {"clearItems", &CLayoutWindowLib::clearItems},
    {"getItemsCount", &CLayoutWindowLib::getItemsCount},
    {"scrollToItem", &CLayoutWindowLib::scrollToItem},
    {nullptr, nullptr},
};

// The cast of a null target is null too, so a missing object and one of another kind end in the
// same error. Fail does not return, which makes the reference valid for callers.
CGUILayoutWindow& Need(lua_State* L, const char* iOperation)
{
    auto* window = dynamic_cast<CGUILayoutWindow*>(F::FindTarget(L));
    if (!window)
        CScriptArgs::Fail(L, CLayoutWindowLib::kName, iOperation, "layoutWindow not found");
    return *window;
}

// The scroll along one axis that shows the span start..end (content units growing away from the
// content's top-left corner) in a view of the given length, moving as little as possible.
float ScrollToShow(float iCurrent, float iStart, float iEnd, float iView, float iContent)
{
    float result = iCurrent;
    // With a current scroll of 100 and a view of 200, a span 50..90 gives 50, a span 350..400
    // gives 200, and a span 150..250 leaves 100. A span longer than the view, such as 120..400, is
    // aligned to its start, since both ends cannot be shown.
    if (iEnd - iStart > iView || iStart < iCurrent)
        result = iStart;
    else if (iEnd > iCurrent + iView)
        result = iEnd - iView;
    // The scroll stays within the content: 500 units in a view of 200 allow 0..300. Content of 150
    // would give an upper limit of -50, so max raises it to 0; std::clamp requires the upper limit
    // not to be below the lower one.
    return std::clamp(result, 0.0f, std::max(iContent - iView, 0.0f));
}

} // namespace

const luaL_Reg* CLayoutWindowLib::GetFunctions()
{
    return kFunctions;
}

CRegistry& CLayoutWindowLib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

int CLayoutWindowLib::getVerticalLayout(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptProperty::Get(L, Need(L, "Engine::CLayoutWindowLib::getVerticalLayout"),
                                &CGUILayoutWindow::mVertical);
}

int CLayoutWindowLib::setVerticalLayout(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    Need(L, "Engine::CLayoutWindowLib::setVerticalLayout")
        .mVertical.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

int CLayoutWindowLib::getRowSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptProperty::Get(L, Need(L, "Engine::CLayoutWindowLib::getRowSize"),
                                &CGUILayoutWindow::mRowSize);
}

int CLayoutWindowLib::setRowSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    Need(L, "Engine::CLayoutWindowLib::setRowSize").mRowSize.SetValue(CScriptArgs::IntOr(L, 2, 0));
    return 0;
}

int CLayoutWindowLib::getItemSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptArgs::PushPair(L, Need(L, "Engine::CLayoutWindowLib::getItemSize").mItemSize.GetValue());
}

int CLayoutWindowLib::setItemSize(lua_State* L)
{
    // Three arguments are the window and the two numbers of the size, which PointOr reads starting
    // at index 2. The two offset setters take their arguments the same way.
    CScriptArgs::CheckCount(L, {3});
    Need(L, "Engine::CLayoutWindowLib::setItemSize").mItemSize.SetValue(CScriptArgs::PointOr(L, 2));
    return 0;
}

int CLayoutWindowLib::getItemOffset(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptArgs::PushPair(L,
                                 Need(L, "Engine::CLayoutWindowLib::getItemOffset").mItemOffset.GetValue());
}

int CLayoutWindowLib::setItemOffset(lua_State* L)
{
    CScriptArgs::CheckCount(L, {3});
    Need(L, "Engine::CLayoutWindowLib::setItemOffset").mItemOffset.SetValue(CScriptArgs::PointOr(L, 2));
    return 0;
}

int CLayoutWindowLib::getContentOffset(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptArgs::PushPair(
        L, Need(L, "Engine::CLayoutWindowLib::getContentOffset").mContentOffset.GetValue());
}

int CLayoutWindowLib::setContentOffset(lua_State* L)
{
    CScriptArgs::CheckCount(L, {3});
    Need(L, "Engine::CLayoutWindowLib::setContentOffset").mContentOffset.SetValue(CScriptArgs::PointOr(L, 2));
    return 0;
}

int CLayoutWindowLib::clearItems(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    Need(L, "Engine::CLayoutWindowLib::clearItems").ClearItems();
    return 0;
}

int CLayoutWindowLib::getItemsCount(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    // The size is unsigned, so it is cast to Lua's signed integer type.
    lua_pushinteger(
        L, static_cast<lua_Integer>(Need(L, "Engine::CLayoutWindowLib::getItemsCount").GetItems().size()));
    return 1;
}

int CLayoutWindowLib::scrollToItem(lua_State* L)
{
    // The arguments are the window, the ID of the object the item was copied from, whether that ID
    // is a location one, and a number passed on to the animation.
    CScriptArgs::CheckCount(L, {4});
    const char* operation = "Engine::CLayoutWindowLib::scrollToItem";
    CGUILayoutWindow& window = Need(L, operation);
    const int32_t id = static_cast<int32_t>(CScriptArgs::ReadId(L, 2));
    // The flag picks the ID space, as the same number may occur in both; the fallback false means
    // a GUI object.
    const CGUILayoutWindow::CItem* item = window.FindItem(id, CScriptArgs::BoolOr(L, 3, false));
    if (!item)
        CScriptArgs::Fail(L, kName, operation, "item not found");
    // The item's box in the content, measured right and down from the content's top-left corner.
    const CGameObject& object = *item->object;
    const CVector2& size = object.GetSize();
    const CVector2& pivot = object.GetPivot();
    const CVector2& position = object.GetPosition();
    // Positions refer to the middle of the box, shifted by the pivot, and y grows upwards, hence
    // the negation. With position (150, -80), size (100, 40) and pivot (0, 0), left is 100 and top
    // is -(-80 + 20) = 60, so the box spans 100..200 across and 60..100 down.
    const float left = position.x - size.x / 2.0f - pivot.x, top = -(position.y + size.y / 2.0f - pivot.y);
    const CVector2& from = window.mScrollPosition.GetValue();
    const CVector2& view = window.GetViewSize();
    const CVector2& content = window.mContentSize.GetValue();
    // Each axis is solved separately, so an item already visible across but not down moves the
    // content only vertically.
    const CVector2 to(ScrollToShow(from.x, left, left + size.x, view.x, content.x),
                      ScrollToShow(from.y, top, top + size.y, view.y, content.y));
    // The animation starts from the current scroll position. Its target equals that position when
    // the item is already in view and the scroll is within its limits.
    CTemporaryAnimation::PlayProperty(L, kName, operation, window, "scroll_position", from, to,
                                      CScriptArgs::FloatOr(L, 4, 0.0f));
    return 0;
}

} // namespace Engine
