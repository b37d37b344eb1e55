/*
 * Moves values between a Lua stack and C++ types and turns bad calls into Lua errors. The readers
 * test the Lua type first and write their output only on success; the variants with a default rely
 * on this by loading the default into the variable, calling the reader and ignoring its result.
 * Points and rectangles are built from those variants in turn. Errors all end in one raising
 * function that does not return, so code after a failed check can assume the check held.
 */
#include "script/ScriptArgs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <lua.hpp>

namespace Engine
{

void CScriptArgs::CheckCount(lua_State* L, std::initializer_list<int> iCounts)
{
    int count = lua_gettop(L);
    for (int allowed : iCounts)
        if (count == allowed)
            return;
    Raise(L, "Invalid number of arguments");
}

bool CScriptArgs::ReadBool(lua_State* L, int iIndex, bool& oValue)
{
    // The type is tested because lua_toboolean accepts any value and calls everything but nil and
    // false true, even the number 0.
    if (lua_type(L, iIndex) != LUA_TBOOLEAN)
        return false;
    oValue = lua_toboolean(L, iIndex) != 0;
    return true;
}

bool CScriptArgs::ReadInt(lua_State* L, int iIndex, int32_t& oValue)
{
    if (!lua_isnumber(L, iIndex))
        return false;
    // Truncation comes before the range test, so 2147483647.9 is still accepted, as 2147483647.
    double value = std::trunc(lua_tonumber(L, iIndex));
    // The cast below is only defined for values the type can hold.
    if (!std::isfinite(value) || value < -2147483648.0 || value > 2147483647.0)
        return false;
    oValue = static_cast<int32_t>(value);
    return true;
}

bool CScriptArgs::ReadFloat(lua_State* L, int iIndex, float& oValue)
{
    if (!lua_isnumber(L, iIndex))
        return false;
    oValue = static_cast<float>(lua_tonumber(L, iIndex));
    return true;
}

bool CScriptArgs::ReadText(lua_State* L, int iIndex, std::string& oValue)
{
    int type = lua_type(L, iIndex);
    if (type != LUA_TSTRING && type != LUA_TNUMBER)
        return false;
    size_t length = 0;
    // For a number, lua_tolstring also turns the stack slot itself into a string. The length is
    // taken along so that zero bytes inside the text survive.
    const char* text = lua_tolstring(L, iIndex, &length);
    oValue.assign(text, length);
    return true;
}

uint32_t CScriptArgs::ReadId(lua_State* L, int iIndex)
{
    return lua_isnumber(L, iIndex) ? IdFromNumber(lua_tonumber(L, iIndex)) : kNoId;
}

uint32_t CScriptArgs::IdFromNumber(double iValue)
{
    double value = std::trunc(iValue);
    // The upper bound is excluded because 2^63 is exact as a double but one past the largest
    // int64_t. Within range, -2 becomes 4294967294, and so does 4294967294 itself.
    if (!std::isfinite(value) || value < -9223372036854775808.0 || value >= 9223372036854775808.0)
        return kNoId;
    return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(value)));
}

bool CScriptArgs::BoolOr(lua_State* L, int iIndex, bool iDefault)
{
    bool value = iDefault;
    ReadBool(L, iIndex, value);
    return value;
}

int32_t CScriptArgs::IntOr(lua_State* L, int iIndex, int32_t iDefault)
{
    int32_t value = iDefault;
    ReadInt(L, iIndex, value);
    return value;
}

float CScriptArgs::FloatOr(lua_State* L, int iIndex, float iDefault)
{
    float value = iDefault;
    ReadFloat(L, iIndex, value);
    return value;
}

std::string CScriptArgs::TextOr(lua_State* L, int iIndex, const std::string& iDefault)
{
    std::string value = iDefault;
    ReadText(L, iIndex, value);
    return value;
}

uint8_t CScriptArgs::ByteOr(lua_State* L, int iIndex, uint8_t iDefault)
{
    if (!lua_isnumber(L, iIndex))
        return iDefault;
    double value = lua_tonumber(L, iIndex);
    // Clamped before the cast, which is only defined for values the type can hold.
    if (std::isnan(value))
        return iDefault;
    // 300.7 gives 255 and -3 gives 0; infinities land on the nearest end.
    return static_cast<uint8_t>(std::clamp(std::trunc(value), 0.0, 255.0));
}

CVector2 CScriptArgs::PointOr(lua_State* L, int iIndex)
{
    return CVector2(FloatOr(L, iIndex, 0.0f), FloatOr(L, iIndex + 1, 0.0f));
}

CRectF CScriptArgs::RectOr(lua_State* L, int iIndex)
{
    const float x = FloatOr(L, iIndex, 0.0f), y = FloatOr(L, iIndex + 1, 0.0f);
    // Width and height become the far corner: 10, 20, 30, 40 gives the corners (10, 20) and (40,
    // 60).
    return CRectF(x, y, x + FloatOr(L, iIndex + 2, 0.0f), y + FloatOr(L, iIndex + 3, 0.0f));
}

int CScriptArgs::PushText(lua_State* L, std::string_view iText)
{
    lua_pushlstring(L, iText.data(), iText.size());
    return 1;
}

int CScriptArgs::PushPair(lua_State* L, const CVector2& iValue)
{
    lua_pushnumber(L, iValue.x);
    lua_pushnumber(L, iValue.y);
    return 2;
}

void CScriptArgs::PushId(lua_State* L, int32_t iId)
{
    // Only -1 stays negative; -2 goes out as 4294967294, which ReadId maps back to the same 32
    // bits.
    lua_pushnumber(L, iId == -1 ? -1.0 : static_cast<double>(static_cast<uint32_t>(iId)));
}

std::string CScriptArgs::OperationName(const char* iQualified)
{
    std::string name = iQualified ? iQualified : "";
    size_t separator = name.find("::");
    return separator == std::string::npos ? name : name.substr(separator + 2);
}

void CScriptArgs::Fail(lua_State* L, const char* iLibrary, const char* iQualifiedOperation,
                       const std::string& iReason)
{
    Raise(L, std::string(iLibrary) + "." + OperationName(iQualifiedOperation) + " failed: " + iReason);
}

void CScriptArgs::Raise(lua_State* L, const std::string& iMessage)
{
    // The position is pushed first because lua_concat joins the two values in stack order, which
    // puts it before the message.
    luaL_where(L, 1);
    lua_pushlstring(L, iMessage.data(), iMessage.size());
    lua_concat(L, 2);
    lua_error(L);
    // lua_error does not return; the compiler is not told so by the C header.
    std::abort();
}

} // namespace Engine
