/*
 * Keeps the route from the root to the value being handled as a fixed array of steps, and turns it
 * into text when something fails. Push and Pop bracket a nested value, so the array follows the
 * recursion of the caller. Steps hold stack indices rather than names, so keys and functions must
 * stay in their slots until their step is popped. Raise renders the steps through RenderStep and
 * Describe, puts the reason behind them and throws the result as a Lua error.
 */
#include "ValuePath.h"

#include <lua.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace Persist
{

namespace
{

// Room kept free on the Lua stack at every level, so that raising an error (and naming upvalues while
// doing so) never needs a stack that cannot grow any more.
constexpr int kStackSlack = 8;
// Counts bytes of the source string, before escaping.
constexpr size_t kMaxQuoted = 40;

bool IsIdentifier(const char* iText, size_t iLength)
{
    if (iLength == 0)
        return false;
    for (size_t i = 0; i < iLength; ++i)
    {
        const unsigned char c = static_cast<unsigned char>(iText[i]);
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        // A digit is accepted anywhere but in first place: x1 passes, 1x does not.
        if (!letter && !(i > 0 && c >= '0' && c <= '9'))
            return false;
    }
    return true;
}

// Appends a string as a quoted Lua literal, cut short with "..." when long.
void Quote(const char* iText, size_t iLength, char* oText, size_t iSize)
{
    size_t out = 0;
    auto put = [&](char iChar)
    {
        // One byte is held back for the terminator, and characters that no longer fit are dropped.
        // iSize must be at least 1.
        if (out + 1 < iSize)
            oText[out++] = iChar;
    };
    put('"');
    for (size_t i = 0; i < iLength; ++i)
    {
        if (i == kMaxQuoted)
        {
            put('.');
            put('.');
            put('.');
            break;
        }
        const unsigned char c = static_cast<unsigned char>(iText[i]);
        if (c == '"' || c == '\\')
        {
            put('\\');
            put(static_cast<char>(c));
        }
        else if (c < 0x20 || c >= 0x7f)
        {
            char escaped[8];
            // A line feed comes out as \10 and the byte 0xE9 as \233.
            std::snprintf(escaped, sizeof escaped, "\\%u", c);
            for (const char* p = escaped; *p; ++p)
                put(*p);
        }
        else
        {
            put(static_cast<char>(c));
        }
    }
    put('"');
    oText[out] = '\0';
}

void DescribeNumber(double iNumber, char* oText, size_t iSize)
{
    if (std::isnan(iNumber))
        std::snprintf(oText, iSize, "nan");
    else if (std::isinf(iNumber))
        std::snprintf(oText, iSize, iNumber > 0 ? "inf" : "-inf");
    else if (iNumber == std::floor(iNumber) && std::fabs(iNumber) < 9.0e15)
        std::snprintf(oText, iSize, "%lld", static_cast<long long>(iNumber));
    else
    {
        std::snprintf(oText, iSize, "%.14g", iNumber);
        // The decimal point follows the process locale in printf; names always use ".".
        for (char* p = oText; *p; ++p)
            if (*p == ',')
                *p = '.';
    }
}

} // namespace

void CValuePath::Push(lua_State* iState, EKind iKind, int iIndex, int iExtra)
{
    // A level here is also a level of C++ recursion in the reader or writer, so this limit bounds
    // the C stack too.
    if (mDepth >= kMaxDepth)
    {
        char reason[64];
        std::snprintf(reason, sizeof reason, "nested deeper than %d levels", kMaxDepth);
        Raise(iState, reason);
    }
    if (!lua_checkstack(iState, kStackSlack))
        Raise(iState, "nested too deeply for the Lua stack");
    mSteps[mDepth++] = SStep{iKind, iIndex, iExtra};
}

void CValuePath::Describe(lua_State* iState, int iIndex, bool iQuoteStrings, char* oText, size_t iSize)
{
    switch (lua_type(iState, iIndex))
    {
    case LUA_TSTRING:
    {
        size_t length = 0;
        const char* text = lua_tolstring(iState, iIndex, &length);
        // An identifier too long for the buffer goes to Quote, which shortens it.
        if (!iQuoteStrings && IsIdentifier(text, length) && length < iSize)
        {
            std::memcpy(oText, text, length);
            oText[length] = '\0';
        }
        else
        {
            Quote(text, length, oText, iSize);
        }
        break;
    }
    case LUA_TNUMBER:
        DescribeNumber(lua_tonumber(iState, iIndex), oText, iSize);
        break;
    case LUA_TBOOLEAN:
        std::snprintf(oText, iSize, "%s", lua_toboolean(iState, iIndex) ? "true" : "false");
        break;
    default:
        std::snprintf(oText, iSize, "<%s>", lua_typename(iState, lua_type(iState, iIndex)));
        break;
    }
}

size_t CValuePath::RenderStep(lua_State* iState, const SStep& iStep, char* oText, size_t iSize) const
{
    switch (iStep.mKind)
    {
    case EKind::ArrayItem:
        std::snprintf(oText, iSize, "[%d]", iStep.mIndex);
        break;
    case EKind::Key:
    {
        // A quoted byte takes up to four characters, as in \255; the 8 extra cover two quotes,
        // three dots and the terminator.
        char key[kMaxQuoted * 4 + 8];
        Describe(iState, iStep.mIndex, false, key, sizeof key);
        size_t length = 0;
        const char* text = lua_type(iState, iStep.mIndex) == LUA_TSTRING
                               ? lua_tolstring(iState, iStep.mIndex, &length)
                               : nullptr;
        if (text && IsIdentifier(text, length))
            std::snprintf(oText, iSize, "%s", key);
        else
            std::snprintf(oText, iSize, "[%s]", key);
        break;
    }
    case EKind::KeyItself:
        std::snprintf(oText, iSize, "<key>");
        break;
    case EKind::Metatable:
        std::snprintf(oText, iSize, "<metatable>");
        break;
    case EKind::Upvalue:
    {
        // The name comes from the function's debug information; stripped code has none.
        const char* name = lua_getupvalue(iState, iStep.mIndex, iStep.mExtra);
        // lua_getupvalue pushes the value along with returning the name; only the name is wanted.
        if (name)
            lua_pop(iState, 1);
        if (name && *name)
            std::snprintf(oText, iSize, "<upvalue %s>", name);
        else
            std::snprintf(oText, iSize, "<upvalue %d>", iStep.mExtra);
        break;
    }
    case EKind::Environment:
        std::snprintf(oText, iSize, "<env>");
        break;
    case EKind::PermanentKey:
        std::snprintf(oText, iSize, "<permanent name>");
        break;
    case EKind::Bytecode:
        std::snprintf(oText, iSize, "<bytecode>");
        break;
    }
    // Measured in the buffer because snprintf returns the length before cutting, and Raise copies
    // this many bytes.
    return std::strlen(oText);
}

void CValuePath::Raise(lua_State* iState, const char* iReason)
{
    // The path is built from the innermost step outwards at the end of the buffer, so that a path too
    // long to show keeps the steps nearest to the failing value.
    size_t start = kMaxPath - 1;
    mPath[start] = '\0';
    bool followingIsBracket = false;
    for (int i = mDepth - 1; i >= 0; --i)
    {
        char step[kMaxQuoted * 4 + 32];
        const size_t length = RenderStep(iState, mSteps[i], step, sizeof step);
        // Dots separate steps except before a bracket: inventory, [2] and onUse become
        // inventory[2].onUse. The innermost step has nothing after it and gets none.
        const bool dot = start < kMaxPath - 1 && !followingIsBracket;
        const size_t need = length + (dot ? 1 : 0);
        // Three bytes are kept free at the front at all times, so the "..." has room whenever a
        // step does not fit.
        if (need + 3 > start)
        {
            start -= 3;
            std::memcpy(mPath + start, "...", 3);
            break;
        }
        if (dot)
            mPath[--start] = '.';
        start -= length;
        std::memcpy(mPath + start, step, length);
        followingIsBracket = step[0] == '[';
    }
    const char* path = mDepth == 0 ? "<root>" : mPath + start;
    std::snprintf(mMessage, sizeof mMessage, "%s: %s", path, iReason);
    lua_pushstring(iState, mMessage);
    lua_error(iState);
    __builtin_unreachable(); // lua_error never returns, but its declaration does not say so
}

} // namespace Persist
