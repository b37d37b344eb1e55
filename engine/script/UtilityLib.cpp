/*
 * Gives scripts general helpers: time, angles, random numbers, rounding, a segment test, queued
 * Lua commands, texts by ID, credits and opening links. Arguments are read from the Lua stack with
 * defaults for unusable values, and results are pushed back. The managers are looked up on each
 * call and not stored. Without a time, text or Lua manager a call gives 0, an empty text or no
 * action, while a GUI control that cannot be filled raises an error.
 */
#include "script/UtilityLib.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <string_view>

#include <lua.hpp>

#include "app/Application.h"
#include "app/TimeMan.h"
#include "core/Panic.h"
#include "core/Random.h"
#include "core/Vector2.h"
#include "gui/GUIMan.h"
#include "platform/TextConversion.h"
#include "scene/GameObject.h"
#include "script/LuaMan.h"
#include "script/ObjectLibImpl.h"
#include "script/ScriptArgs.h"
#include "storage/FileSystemSource.h"
#include "text/TextMan.h"

namespace Engine
{

namespace
{

// Names this module in messages passed to Panic; scripts know the library by kName instead.
const char* const kModule = "UtilityLib";

const luaL_Reg kFunctions[] = {
    {"getTime", &CUtilityLib::getTime},
    {"getIdleTime", &CUtilityLib::getIdleTime},
    {"degToRad", &CUtilityLib::degToRad},
    {"radToDeg", &CUtilityLib::radToDeg},
    {"rand", &CUtilityLib::rand},
    {"randIntRange", &CUtilityLib::randIntRange},
    {"round", &CUtilityLib::round},
    {"intersectsLines", &CUtilityLib::intersectsLines},
    {"appendCommand", &CUtilityLib::appendCommand},
    {"deleteCommand", &CUtilityLib::deleteCommand},
    {"scheduleCommand", &CUtilityLib::scheduleCommand},
    {"deleteScheduledCommand", &CUtilityLib::deleteScheduledCommand},
    {"clearCommands", &CUtilityLib::clearCommands},
    {"clearScheduledCommands", &CUtilityLib::clearScheduledCommands},
    {"getStringByID", &CUtilityLib::getStringByID},
    {"fillGUIControlByCredits", &CUtilityLib::fillGUIControlByCredits},
    {"openLink", &CUtilityLib::openLink},
    {"trimString", &CUtilityLib::trimString},
    {"getChilds", &CUtilityLib::getChilds},
    {"getParent", &CUtilityLib::getParent},
    {"findObject", &CUtilityLib::findObject},
    {nullptr, nullptr},
};

// White space as the C locale has it, whatever the process locale.
bool IsSpace(char iChar)
{
    return iChar == ' ' || iChar == '\t' || iChar == '\n' || iChar == '\v' || iChar == '\f' || iChar == '\r';
}

// Returns a view into the caller's text, so that text must outlive the result. The empty checks
// keep front and back from being called on nothing; a text of white space alone ends as an empty
// view.
std::string_view Trim(std::string_view iText)
{
    while (!iText.empty() && IsSpace(iText.front()))
        iText.remove_prefix(1);
    while (!iText.empty() && IsSpace(iText.back()))
        iText.remove_suffix(1);
    return iText;
}

bool StartsWithNoCase(std::string_view iText, std::string_view iPrefix)
{
    if (iText.size() < iPrefix.size())
        return false;
    // The cast matters because tolower is undefined for negative values, which bytes above 127
    // have where char is signed.
    for (size_t i = 0; i < iPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(iText[i])) != iPrefix[i])
            return false;
    return true;
}

// The command functions all take a code text.
std::string ReadCode(lua_State* L, int iIndex)
{
    return CScriptArgs::TextOr(L, iIndex, std::string());
}

CLuaMan* Lua()
{
    return CLuaMan::Instance();
}

} // namespace

const luaL_Reg* CUtilityLib::GetFunctions()
{
    return kFunctions;
}

bool CUtilityLib::IsOpenableLink(const std::string& iLink)
{
    const std::string_view schemes[] = {"http://", "https://", "mailto:"};
    const bool known =
        std::any_of(std::begin(schemes), std::end(schemes),
                    [&](std::string_view iScheme) { return StartsWithNoCase(iLink, iScheme); });
    // The opener takes the link as one argument; a space or a line break would make it another link.
    const bool plain =
        std::none_of(iLink.begin(), iLink.end(),
                     [](char iChar) { return static_cast<unsigned char>(iChar) <= ' ' || iChar == '\x7f'; });
    return known && plain;
}

int CUtilityLib::getTime(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CTimeMan* time = CTimeMan::Instance();
    lua_pushnumber(L, time ? time->GetGameTime() : 0.0);
    return 1;
}

int CUtilityLib::getIdleTime(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CTimeMan* time = CTimeMan::Instance();
    lua_pushnumber(L, time ? time->GetIdleTime() : 0.0);
    return 1;
}

int CUtilityLib::degToRad(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushnumber(L, CScriptArgs::FloatOr(L, 1, 0.0f) * CObjectLibImpl::kDegreesToRadians);
    return 1;
}

// Divides by the constant degToRad multiplies with, so the two undo each other up to rounding.
int CUtilityLib::radToDeg(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushnumber(L, CScriptArgs::FloatOr(L, 1, 0.0f) / CObjectLibImpl::kDegreesToRadians);
    return 1;
}

int CUtilityLib::rand(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    // Both operands become floats first; an integer division would lose the fraction.
    lua_pushnumber(L, static_cast<float>(CRandom::Shared().Next()) / static_cast<float>(CRandom::kMax));
    return 1;
}

int CUtilityLib::randIntRange(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    // 64 bits: the distance between two 32-bit bounds does not fit in 32.
    const int64_t low = CScriptArgs::IntOr(L, 1, 0);
    // A range may hold at most kMax values, as one draw cannot reach more. From 0 to kMax the
    // distance is kMax, so the upper bound drops to kMax - 1. The clamp acts only on wide
    // ascending ranges, so reversed bounds still reach the error below.
    int64_t high = CScriptArgs::IntOr(L, 2, 0);
    if (high - low >= CRandom::kMax)
        high = low + CRandom::kMax - 1;
    if (low > high)
        CScriptArgs::Fail(L, kName, "Engine::CUtilityLib::randIntRange", "Min>Max");
    // The + 1 makes both bounds possible. For -2 and 2 the remainder is taken by 5, and a
    // remainder of 4 gives 2. A double holds every 32-bit integer exactly.
    lua_pushnumber(L, static_cast<double>(low + CRandom::Shared().Next() % (high - low + 1)));
    return 1;
}

int CUtilityLib::round(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1, 2});
    const double value = lua_isnumber(L, 1) ? lua_tonumber(L, 1) : 0.0;
    // The digits are compared as a number, never cast: any count above 8 is 8, NaN is none.
    const double digits = lua_gettop(L) == 2 && lua_isnumber(L, 2) ? std::trunc(lua_tonumber(L, 2)) : 0.0;
    const double scale = digits >= 1.0 ? std::pow(10.0, std::min(digits, 8.0)) : 1.0;
    // Shifts the wanted digits before the point, rounds and shifts back: 2.346 with 2 digits
    // becomes 234.6, then 235, then 2.35. Halves go up and not away from zero, so -2.5 gives -2.
    // Zero or negative digits leave the scale at 1.
    lua_pushnumber(L, std::floor(value * scale + 0.5) / scale);
    return 1;
}

int CUtilityLib::intersectsLines(lua_State* L)
{
    CScriptArgs::CheckCount(L, {8});
    CVector2 points[4];
    // The eight arguments are four x, y pairs: point 0 comes from positions 1 and 2, point 3 from
    // positions 7 and 8.
    for (int i = 0; i < 4; ++i)
        points[i] =
            CVector2(CScriptArgs::FloatOr(L, 2 * i + 1, 0.0f), CScriptArgs::FloatOr(L, 2 * i + 2, 0.0f));
    lua_pushboolean(L, CObjectLibImpl::SegmentsCross(points[0], points[1], points[2], points[3]));
    return 1;
}

int CUtilityLib::appendCommand(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CLuaMan* lua = Lua())
        lua->AppendCommand(ReadCode(L, 1));
    return 0;
}

// A command is named by its code text, so the script passes the text itself and needs no handle
// from appendCommand.
int CUtilityLib::deleteCommand(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CLuaMan* lua = Lua())
        lua->DeleteCommand(ReadCode(L, 1));
    return 0;
}

// A delay that is not a number is none; the Lua manager treats a negative one the same way.
int CUtilityLib::scheduleCommand(lua_State* L)
{
    // Scripts give the delay first and the code second, the reverse of the manager's order. The
    // third argument may be left out and then counts as true.
    CScriptArgs::CheckCount(L, {2, 3});
    if (CLuaMan* lua = Lua())
        lua->ScheduleCommand(ReadCode(L, 2), CScriptArgs::FloatOr(L, 1, 0.0f),
                             CScriptArgs::BoolOr(L, 3, true));
    return 0;
}

int CUtilityLib::deleteScheduledCommand(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CLuaMan* lua = Lua())
        lua->DeleteScheduledCommand(ReadCode(L, 1));
    return 0;
}

int CUtilityLib::clearCommands(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CLuaMan* lua = Lua())
        lua->ClearCommands();
    return 0;
}

int CUtilityLib::clearScheduledCommands(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CLuaMan* lua = Lua())
        lua->ClearScheduledCommands();
    return 0;
}

int CUtilityLib::getStringByID(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CTextMan* texts = CTextMan::Instance();
    return CScriptArgs::PushText(L, texts ? ToNarrow(texts->GetText(CScriptArgs::TextOr(L, 1, std::string())))
                                          : "");
}

int CUtilityLib::fillGUIControlByCredits(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIMan* gui = CGUIMan::Instance();
    CGameObject* control =
        gui ? gui->GetObjectRegistry().FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, 1)))
            : nullptr;
    // The null check on control also covers a missing GUI manager, because control is null without
    // one; that makes the call on gui valid. A control that FillWithCredits rejects gets the same
    // message as one that was not found.
    if (!control || !gui->FillWithCredits(control))
        CScriptArgs::Fail(L, kName, "Engine::CUtilityLib::fillGUIControlByCredits", "GUI control not found");
    return 0;
}

// The file's content is a link for the desktop's opener, never text for a shell; only web and mail
// links are opened, so a file cannot make the opener start a program or open a local document.
int CUtilityLib::openLink(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    const std::string name = CScriptArgs::TextOr(L, 1, std::string());
    CApplication* application = CApplication::Instance();
    CFileSystemSource* source = application ? application->GetApplicationSource() : nullptr;
    // An empty name is never passed to Open. A missing source, a file that does not open and an
    // empty file all end quietly in the return below.
    std::unique_ptr<CMemoryStream> stream = source && !name.empty() ? source->Open(ToWide(name)) : nullptr;
    if (!stream || stream->GetSize() == 0)
        return 0;
    // The stream's bytes carry no terminating zero to rely on, so the size is passed along.
    // Trimming comes before the check, since a line break at the end of the file would otherwise
    // make the link refused.
    const std::string link(
        Trim(std::string_view(reinterpret_cast<const char*>(stream->GetData()), stream->GetSize())));
    if (!IsOpenableLink(link))
    {
        Panic("Refused link in \"" + name + "\": only http, https and mailto links are opened", kModule,
              __LINE__);
        return 0;
    }
    // application cannot be null here, because a stream exists only if the application supplied
    // its source.
    application->OpenLink(ToWide(link));
    return 0;
}

int CUtilityLib::trimString(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    // Trim's view points into the argument's text, so both calls stay in one expression, where a
    // temporary string lives until PushText has finished.
    return CScriptArgs::PushText(L, Trim(CScriptArgs::TextOr(L, 1, std::string())));
}

int CUtilityLib::getChilds(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CScriptArgs::ReadId(L, 1);
    return 0;
}

int CUtilityLib::getParent(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CScriptArgs::ReadId(L, 1);
    return 0;
}

int CUtilityLib::findObject(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    CScriptArgs::ReadId(L, 1);
    CScriptArgs::TextOr(L, 2, std::string());
    return 0;
}

} // namespace Engine
