/*
 * Turns script calls on a scroll bar into reads and writes of the bar's own properties. The caller
 * passes in an object that is already looked up, and Need either proves it is a scroll bar or
 * raises an error under the calling library's name. CScriptProperty then pushes the value, which
 * makes one Lua result, or stores a new one, which makes none. Nothing here compares one setting
 * with another, such as the minimum with the maximum.
 */
#include "script/ScrollBarLibImpl.h"

#include <string>

#include <lua.hpp>

#include "gui/GUIScrollBar.h"
#include "script/ScriptArgs.h"
#include "script/ScriptProperty.h"

namespace Engine
{

namespace
{

// A null object and an object of another type fail alike, since dynamic_cast gives null for both.
// The dereference at the end relies on Fail leaving through a Lua error. Callers pass the bare
// method name and the class prefix is added here, so "getMin" is reported as
// "Engine::CScrollBarLibImpl::getMin".
CGUIScrollBar& Need(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    auto* bar = dynamic_cast<CGUIScrollBar*>(iObject);
    if (!bar)
        CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CScrollBarLibImpl::") + iOperation).c_str(),
                          "Scrollbar not found");
    return *bar;
}

} // namespace

int CScrollBarLibImpl::getMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getMin"), &CGUIScrollBar::mMin);
}

int CScrollBarLibImpl::setMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // The new value sits one slot after iIndex: with iIndex 1, the minimum is read from stack slot
    // 2. Need runs before Set is entered, so a wrong target raises before any value is read or
    // stored.
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setMin"), &CGUIScrollBar::mMin);
}

int CScrollBarLibImpl::getMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getMax"), &CGUIScrollBar::mMax);
}

int CScrollBarLibImpl::setMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setMax"), &CGUIScrollBar::mMax);
}

int CScrollBarLibImpl::getValue(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getValue"), &CGUIScrollBar::mValue);
}

int CScrollBarLibImpl::setValue(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // An argument of the wrong kind still reaches SetValue, carrying the value the bar already
    // has.
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setValue"),
                                &CGUIScrollBar::mValue);
}

int CScrollBarLibImpl::getLargeChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getLargeChange"),
                                &CGUIScrollBar::mLargeChange);
}

int CScrollBarLibImpl::setLargeChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setLargeChange"),
                                &CGUIScrollBar::mLargeChange);
}

int CScrollBarLibImpl::getSmallChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getSmallChange"),
                                &CGUIScrollBar::mSmallChange);
}

int CScrollBarLibImpl::setSmallChange(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setSmallChange"),
                                &CGUIScrollBar::mSmallChange);
}

int CScrollBarLibImpl::getBtnSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getBtnSize"), &CGUIScrollBar::mBtnSize);
}

int CScrollBarLibImpl::setBtnSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setBtnSize"),
                                &CGUIScrollBar::mBtnSize);
}

} // namespace Engine
