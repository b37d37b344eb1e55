/*
 * Maps script calls onto a scrollable window, with the window's ID in stack slot 1 and the other
 * arguments from slot 2 on. Each function first checks the argument count, then gets the window
 * through Need, and only then reads or changes it. Points travel as two numbers, plain settings go
 * through CScriptProperty, and the scroll call hands its work to a temporary animation. The return
 * value of each function is the number of results it leaves on the Lua stack.
 */
#include "script/ScrollableWindowLib.h"

#include <lua.hpp>

#include "gui/GUIScrollableWindow.h"
#include "script/GUILib.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"
#include "script/ScriptProperty.h"
#include "script/TemporaryAnimation.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CScrollableWindowLib>;

// Lua registers entries until it meets the null name, so new functions must go above the last
// pair. The view size has a getter only.
const luaL_Reg kFunctions[] = {
    {"getContentSize", &CScrollableWindowLib::getContentSize},
    {"setContentSize", &CScrollableWindowLib::setContentSize},
    {"getScrollPosition", &CScrollableWindowLib::getScrollPosition},
    {"setScrollPosition", &CScrollableWindowLib::setScrollPosition},
    {"getScrollSize", &CScrollableWindowLib::getScrollSize},
    {"getShowScroll", &CScrollableWindowLib::getShowScroll},
    {"setShowScroll", &CScrollableWindowLib::setShowScroll},
    {"getScrollWidth", &CScrollableWindowLib::getScrollWidth},
    {"setScrollWidth", &CScrollableWindowLib::setScrollWidth},
    {"getScrollBtnSize", &CScrollableWindowLib::getScrollBtnSize},
    {"setScrollBtnSize", &CScrollableWindowLib::setScrollBtnSize},
    {"scroll", &CScrollableWindowLib::scroll},
    {nullptr, nullptr},
};

// An ID that finds nothing and an ID of some other kind of object give the same error, because the
// cast yields null in both cases. Unlike the shared scroll bar code, callers pass the full
// qualified operation name, which goes into the error as it is.
CGUIScrollableWindow& Need(lua_State* L, const char* iOperation)
{
    auto* window = dynamic_cast<CGUIScrollableWindow*>(F::FindTarget(L));
    if (!window)
        CScriptArgs::Fail(L, CScrollableWindowLib::kName, iOperation, "Scrollable window not found");
    return *window;
}

// 0 the horizontal bar, 1 the vertical one.
bool NeedVertical(lua_State* L, const char* iOperation)
{
    // Starts outside the accepted values, so an unread argument can never pass for bar 0.
    int32_t which = -1;
    if (!CScriptArgs::ReadInt(L, 2, which) || (which != 0 && which != 1))
        CScriptArgs::Fail(L, CScrollableWindowLib::kName, iOperation, "invalid scroll bar index");
    return which == 1;
}

} // namespace

const luaL_Reg* CScrollableWindowLib::GetFunctions()
{
    return kFunctions;
}

CRegistry& CScrollableWindowLib::GetRegistry()
{
    return CGUILib::GetRegistry();
}

int CScrollableWindowLib::getContentSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptArgs::PushPair(
        L, Need(L, "Engine::CScrollableWindowLib::getContentSize").mContentSize.GetValue());
}

int CScrollableWindowLib::setContentSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {3});
    // The point takes slots 2 and 3, which together with the ID makes the three arguments checked
    // above.
    Need(L, "Engine::CScrollableWindowLib::setContentSize").mContentSize.SetValue(CScriptArgs::PointOr(L, 2));
    return 0;
}

int CScrollableWindowLib::getScrollPosition(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptArgs::PushPair(
        L, Need(L, "Engine::CScrollableWindowLib::getScrollPosition").mScrollPosition.GetValue());
}

int CScrollableWindowLib::setScrollPosition(lua_State* L)
{
    CScriptArgs::CheckCount(L, {3});
    Need(L, "Engine::CScrollableWindowLib::setScrollPosition")
        .mScrollPosition.SetValue(CScriptArgs::PointOr(L, 2));
    return 0;
}

int CScrollableWindowLib::getScrollSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptArgs::PushPair(L, Need(L, "Engine::CScrollableWindowLib::getScrollSize").GetViewSize());
}

int CScrollableWindowLib::getShowScroll(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    const char* operation = "Engine::CScrollableWindowLib::getShowScroll";
    CGUIScrollableWindow& window = Need(L, operation);
    // Need has already run, so when both the window and the bar index are wrong, the missing
    // window is the error reported.
    lua_pushboolean(L, window.IsScrollShown(NeedVertical(L, operation)));
    return 1;
}

int CScrollableWindowLib::setShowScroll(lua_State* L)
{
    CScriptArgs::CheckCount(L, {3});
    const char* operation = "Engine::CScrollableWindowLib::setShowScroll";
    CGUIScrollableWindow& window = Need(L, operation);
    const bool vertical = NeedVertical(L, operation);
    // A flag that is not a boolean falls back to false and hides the bar; it does not keep the
    // present state. For example, (id, 1, true) shows the vertical bar.
    window.ShowScroll(vertical, CScriptArgs::BoolOr(L, 3, false));
    return 0;
}

int CScrollableWindowLib::getScrollWidth(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptProperty::Get(L, Need(L, "Engine::CScrollableWindowLib::getScrollWidth"),
                                &CGUIScrollableWindow::mScrollWidth);
}

int CScrollableWindowLib::setScrollWidth(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    // Slot 2 is fixed here, since this library's functions take the Lua stack directly and the ID
    // is always in slot 1.
    return CScriptProperty::Set(L, 2, Need(L, "Engine::CScrollableWindowLib::setScrollWidth"),
                                &CGUIScrollableWindow::mScrollWidth);
}

int CScrollableWindowLib::getScrollBtnSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptProperty::Get(L, Need(L, "Engine::CScrollableWindowLib::getScrollBtnSize"),
                                &CGUIScrollableWindow::mScrollBtnSize);
}

int CScrollableWindowLib::setScrollBtnSize(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    return CScriptProperty::Set(L, 2, Need(L, "Engine::CScrollableWindowLib::setScrollBtnSize"),
                                &CGUIScrollableWindow::mScrollBtnSize);
}

int CScrollableWindowLib::scroll(lua_State* L)
{
    CScriptArgs::CheckCount(L, {6});
    const char* operation = "Engine::CScrollableWindowLib::scroll";
    // Slots 2 and 3 hold the start point, 4 and 5 the end point, and 6 the duration. With (id, 0,
    // 0, 0, 200, 1.5) the position runs from (0, 0) to (0, 200) over a duration of 1.5. A duration
    // of the wrong kind becomes 0.
    CTemporaryAnimation::PlayProperty(L, kName, operation, Need(L, operation), "scroll_position",
                                      CScriptArgs::PointOr(L, 2), CScriptArgs::PointOr(L, 4),
                                      CScriptArgs::FloatOr(L, 6, 0.0f));
    return 0;
}

} // namespace Engine
