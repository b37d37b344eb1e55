#pragma once
// What every script library function uses to check its arguments, read values, and raise the engine's
// errors: one place for the conventions, so each binding stays a few lines.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/RectF.h"
#include "core/Vector2.h"

struct lua_State;

namespace Engine
{

class CScriptArgs
{
public:
    // Raises "Invalid number of arguments" unless lua_gettop is one of iCounts.
    static void CheckCount(lua_State* L, std::initializer_list<int> iCounts);

    // Readers report whether the value had an acceptable type; the value is untouched otherwise.
    static bool ReadBool(lua_State* L, int iIndex, bool& oValue);
    // A number or numeric text, truncated toward zero; NaN, infinities and numbers outside the
    // 32-bit range are not acceptable.
    static bool ReadInt(lua_State* L, int iIndex, int32_t& oValue);
    static bool ReadFloat(lua_State* L, int iIndex, float& oValue);
    static bool ReadText(lua_State* L, int iIndex, std::string& oValue);

    // An object ID: a number through a 64-bit integer cut to its low 32 bits, so the negative form
    // handler texts receive names the same object. Anything else, or a non-finite or out-of-range
    // number, is -1 (no object).
    static uint32_t ReadId(lua_State* L, int iIndex);
    // The ID a number read as one names.
    static uint32_t IdFromNumber(double iValue);
    static constexpr uint32_t kNoId = 0xFFFFFFFFu;

    // With the default of the conventions when the type is wrong: false, 0, empty.
    static bool BoolOr(lua_State* L, int iIndex, bool iDefault);
    static int32_t IntOr(lua_State* L, int iIndex, int32_t iDefault);
    static float FloatOr(lua_State* L, int iIndex, float iDefault);
    static std::string TextOr(lua_State* L, int iIndex, const std::string& iDefault);
    // A colour component or alpha: the number truncated toward zero and clamped to 0..255; the default
    // for any other value, NaN included.
    static uint8_t ByteOr(lua_State* L, int iIndex, uint8_t iDefault);

    // Two floats from iIndex and the one after it, 0 where a value is not a number.
    static CVector2 PointOr(lua_State* L, int iIndex);
    // A rectangle as scripts give it, x, y, width, height from iIndex on, as its two corners.
    static CRectF RectOr(lua_State* L, int iIndex);

    // IDs go back as numbers 0..2^32-1, or -1 for none.
    static void PushId(lua_State* L, int32_t iId);
    // Each pushes its value and answers the number of results pushed.
    static int PushText(lua_State* L, std::string_view iText);
    static int PushPair(lua_State* L, const CVector2& iValue);

    // Raises "<library>.<operation> failed: <reason>", where the operation is its qualified name with
    // everything up to the first "::" removed. The text is passed to Lua as data, never as a format.
    [[noreturn]] static void Fail(lua_State* L, const char* iLibrary, const char* iQualifiedOperation,
                                  const std::string& iReason);
    // Raises iMessage, prefixed with the script position, as data.
    [[noreturn]] static void Raise(lua_State* L, const std::string& iMessage);

    // "Engine::CObjectLibImpl::getPosition" -> "CObjectLibImpl::getPosition".
    static std::string OperationName(const char* iQualified);
};

} // namespace Engine
