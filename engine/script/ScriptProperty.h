#pragma once
// Reading and writing an object's property from a script, for the libraries whose functions are one
// getter and one setter per setting: the value pushed as Lua sees it, and a new value through the
// property's setter, where an argument of the wrong kind leaves the setting as it was.

#include <cstdint>
#include <string>

#include <lua.hpp>

#include "core/SimpleProperty.h"
#include "script/ScriptArgs.h"

namespace Engine
{

class CScriptProperty
{
public:
    template <class TObject, class T>
    static int Get(lua_State* L, TObject& iObject, CSimpleProperty<T> TObject::*iMember)
    {
        return Push(L, (iObject.*iMember).GetValue());
    }

    template <class TObject, class T>
    static int Set(lua_State* L, int iIndex, TObject& iObject, CSimpleProperty<T> TObject::*iMember)
    {
        CSimpleProperty<T>& property = iObject.*iMember;
        property.SetValue(Read(L, iIndex, property.GetValue()));
        return 0;
    }

private:
    static int Push(lua_State* L, bool iValue)
    {
        lua_pushboolean(L, iValue);
        return 1;
    }
    static int Push(lua_State* L, float iValue)
    {
        lua_pushnumber(L, iValue);
        return 1;
    }
    static int Push(lua_State* L, int32_t iValue)
    {
        lua_pushinteger(L, iValue);
        return 1;
    }
    static int Push(lua_State* L, const std::string& iValue) { return CScriptArgs::PushText(L, iValue); }

    static bool Read(lua_State* L, int iIndex, bool iCurrent)
    {
        return CScriptArgs::BoolOr(L, iIndex, iCurrent);
    }
    static float Read(lua_State* L, int iIndex, float iCurrent)
    {
        return CScriptArgs::FloatOr(L, iIndex, iCurrent);
    }
    static int32_t Read(lua_State* L, int iIndex, int32_t iCurrent)
    {
        return CScriptArgs::IntOr(L, iIndex, iCurrent);
    }
    static std::string Read(lua_State* L, int iIndex, const std::string& iCurrent)
    {
        return CScriptArgs::TextOr(L, iIndex, iCurrent);
    }
};

} // namespace Engine
