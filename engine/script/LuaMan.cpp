/*
 * Sets up a Lua state with the engine's libraries, runs script files and handler texts in it, runs
 * queued and timed commands from Update, and saves and restores all of this through a stream.
 * CreateState builds the state for both Init and Deserialize, and SetUpState ends by recording
 * names for the library tables and functions. Serialize lets those names stand in for the values,
 * and Deserialize looks them up again in a new state. Handler texts and commands go through
 * Execute, which compiles by way of the chunk cache and restores the stack level. Nothing runs
 * before Init has succeeded, and the cache is emptied before the running state is closed.
 */
#include "script/LuaMan.h"

#include <algorithm>
#include <cstring>

#include <lua.hpp>

#include "Persist.h"
#include "app/TimeMan.h"
#include "core/Format.h"
#include "core/Panic.h"
#include "script/AnimationLib.h"
#include "script/CameraLib.h"
#include "script/CheckBoxLib.h"
#include "script/ControlLib.h"
#include "script/ControlLocationLib.h"
#include "script/CursorLib.h"
#include "script/CursorPrimaryLib.h"
#include "script/CursorSecondaryLib.h"
#include "script/GUILib.h"
#include "script/GUIPackLib.h"
#include "script/GameLib.h"
#include "script/LayoutWindowGUILib.h"
#include "script/LayoutWindowLib.h"
#include "script/LayoutWindowLocationLib.h"
#include "script/LevelLib.h"
#include "script/LightMaskLib.h"
#include "script/ListBoxLib.h"
#include "script/LocationLib.h"
#include "script/ObjectLib.h"
#include "script/ParticleSystemLib.h"
#include "script/PolygonLib.h"
#include "script/PolylineLib.h"
#include "script/ProfileLib.h"
#include "script/ProgressBarLib.h"
#include "script/ProgressBarLocationLib.h"
#include "script/QuoteLuaString.h"
#include "script/ScrollBarLib.h"
#include "script/ScrollBarLocationLib.h"
#include "script/ScrollableWindowLib.h"
#include "script/SoundLib.h"
#include "script/SplineLib.h"
#include "script/SpriteLib.h"
#include "script/SystemLib.h"
#include "script/TextControlLib.h"
#include "script/TextLib.h"
#include "script/TexturedPolylineLib.h"
#include "script/UtilityLib.h"
#include "storage/PathUtils.h"

namespace Engine
{

namespace
{

const char* const kModule = "LuaMan";
// Registry key of the table from global name to value, taken right after the state is set up.
const char* const kPermanentsKey = "__perm";

// The order matters: a dotted name needs the table before its dot.
const CLuaMan::CLibrary kLibraries[] = {
    {"object", CObjectLib::GetFunctions()},
    {"sprite", CSpriteLib::GetFunctions()},
    {"text", CTextLib::GetFunctions()},
    {"polygon", CPolygonLib::GetFunctions()},
    {"polyline", CPolylineLib::GetFunctions()},
    {"texturedPolyline", CTexturedPolylineLib::GetFunctions()},
    {"spline", CSplineLib::GetFunctions()},
    {"particleSystem", CParticleSystemLib::GetFunctions()},
    {"camera", CCameraLib::GetFunctions()},
    {"progressBarLocation", CProgressBarLocationLib::GetFunctions()},
    {"utility", CUtilityLib::GetFunctions()},
    {"gui", CGUILib::GetFunctions()},
    {"cursor", CCursorLib::GetFunctions()},
    {"cursor.primary", CCursorPrimaryLib::GetFunctions()},
    {"cursor.secondary", CCursorSecondaryLib::GetFunctions()},
    {"control", CControlLib::GetFunctions()},
    {"controlLocation", CControlLocationLib::GetFunctions()},
    {"textControl", CTextControlLib::GetFunctions()},
    {"checkBox", CCheckBoxLib::GetFunctions()},
    {"scrollBar", CScrollBarLib::GetFunctions()},
    {"scrollBarLocation", CScrollBarLocationLib::GetFunctions()},
    {"progressBar", CProgressBarLib::GetFunctions()},
    {"listBox", CListBoxLib::GetFunctions()},
    {"scrollableWindow", CScrollableWindowLib::GetFunctions()},
    {"layoutWindow", CLayoutWindowLib::GetFunctions()},
    {"layoutWindow.location", CLayoutWindowLocationLib::GetFunctions()},
    {"layoutWindow.gui", CLayoutWindowGUILib::GetFunctions()},
    {"level", CLevelLib::GetFunctions()},
    {"location", CLocationLib::GetFunctions()},
    {"guiPack", CGUIPackLib::GetFunctions()},
    {"animation", CAnimationLib::GetFunctions()},
    {"sound", CSoundLib::GetFunctions()},
    {"system", CSystemLib::GetFunctions()},
    {"game", CGameLib::GetFunctions()},
    {"profile", CProfileLib::GetFunctions()},
    {"lightMask", CLightMaskLib::GetFunctions()},
};

// Object kinds as object.getType reports them, and the class bits that object.checkClass tests.
const CLuaMan::CConstant kConstants[] = {
    {"gotGameObject", 0},
    {"gotLayer", 1},
    {"gotLocation", 2},
    {"gotCamera", 3},
    {"gotSprite", 4},
    {"gotPolygon", 5},
    {"gotPolyline", 6},
    {"gotTexturedPolyline", 7},
    {"gotSoundObject", 9},
    {"gotParticleSystem", 10},
    {"gotControl", 11},
    {"gotImage", 12},
    {"gotTextControl", 13},
    {"gotButton", 14},
    {"gotCheckBox", 15},
    {"gotLabel", 16},
    {"gotInput", 17},
    {"gotWindow", 18},
    {"gotScrollBar", 19},
    {"gotProgressBar", 20},
    {"gotListBox", 21},
    {"gotScrollableWindow", 22},
    {"gotLayoutWindow", 23},
    {"gotDesktop", 24},
    {"gocGameObject", 0x1},
    {"gocLayer", 0x2},
    {"gocLocation", 0x4},
    {"gocCamera", 0x8},
    {"gocSprite", 0x10},
    {"gocPolygon", 0x40},
    {"gocPolyline", 0x80},
    {"gocTexturedPolyline", 0x100},
    {"gocSoundObject", 0x400},
    {"gocParticleSystem", 0x800},
    {"gocControl", 0x1000},
    {"gocImage", 0x2000},
    {"gocTextControl", 0x4000},
    {"gocButton", 0x8000},
    {"gocCheckBox", 0x10000},
    {"gocLabel", 0x20000},
    {"gocInput", 0x40000},
    {"gocWindow", 0x80000},
    {"gocScrollBar", 0x100000},
    {"gocListBox", 0x200000},
    {"gocProgressBar", 0x400000},
    {"gocScrollableWindow", 0x800000},
    {"gocLayoutWindow", 0x1000000},
    {"gocDesktop", 0x2000000},
};

// The message of a failed protected call, taken off the stack.
std::string TakeErrorText(lua_State* iState)
{
    // The text is copied with its length before the pop, because Lua may free the string once it
    // is off the stack. An error value that is not a string, such as a table, gives "unknown
    // error".
    size_t length = 0;
    const char* text = lua_type(iState, -1) == LUA_TSTRING ? lua_tolstring(iState, -1, &length) : nullptr;
    std::string message = text ? std::string(text, length) : std::string("unknown error");
    lua_pop(iState, 1);
    return message;
}

// A stack index that stays valid while values are pushed.
int AbsoluteIndex(lua_State* iState, int iIndex)
{
    // With five values on the stack, -1 becomes 5 and -2 becomes 4. Pseudo-indices such as
    // LUA_GLOBALSINDEX are not above LUA_REGISTRYINDEX and pass through unchanged, as do positive
    // indices.
    return iIndex < 0 && iIndex > LUA_REGISTRYINDEX ? lua_gettop(iState) + iIndex + 1 : iIndex;
}

// How deep below the globals the permanents reach: "table.insert" is two levels, "package.loaded.string"
// three. Deeper names only repeat values already named nearer the top.
const int kPermanentsDepth = 3;

// Names every table, function, userdata and coroutine reachable from the table at iSource by string keys
// (iPrefix + "." + key), into the table at iTarget. A script may keep any of them in a global or an
// upvalue, and each must be written by name, never by value.
void CollectPermanents(lua_State* L, int iTarget, int iSource, const std::string& iPrefix, int iDepth)
{
    // Both indices are fixed before anything is pushed, since a relative one would point elsewhere
    // after the first push.
    iTarget = AbsoluteIndex(L, iTarget);
    iSource = AbsoluteIndex(L, iSource);
    // Four slots cover the key, the value, the full name and the second copy of the value. If the
    // stack cannot grow, this table's contents simply get no names.
    if (!lua_checkstack(L, 4))
        return;
    lua_pushnil(L);
    while (lua_next(L, iSource))
    {
        const int type = lua_type(L, -1);
        // The key's type is tested before lua_tolstring, which would turn a number key into a
        // string in place and confuse the next lua_next.
        if (lua_type(L, -2) == LUA_TSTRING &&
            (type == LUA_TTABLE || type == LUA_TFUNCTION || type == LUA_TUSERDATA || type == LUA_TTHREAD))
        {
            size_t length = 0;
            const char* key = lua_tolstring(L, -2, &length);
            const std::string name =
                iPrefix.empty() ? std::string(key, length) : iPrefix + "." + std::string(key, length);
            lua_pushlstring(L, name.data(), name.size());
            lua_pushvalue(L, -2);
            lua_rawset(L, iTarget);
            // The value is on top again here, so -1 is the table to descend into. The globals
            // contain themselves as "_G"; the falling depth, not a list of visited tables, is what
            // ends that recursion. One value may therefore be stored under several names, such as
            // "string" and "_G.string".
            if (type == LUA_TTABLE && iDepth > 1)
                CollectPermanents(L, iTarget, -1, name, iDepth - 1);
        }
        lua_pop(L, 1);
    }
}

// Writes a 32-bit count and then the texts in the container's order; ReadTexts expects the same
// layout.
bool WriteTexts(CStream& iStream, const auto& iTexts)
{
    if (iTexts.size() > UINT32_MAX)
        return false;
    if (!iStream.WriteValue(static_cast<uint32_t>(iTexts.size())))
        return false;
    for (const std::string& text : iTexts)
        if (!WriteString(iStream, text))
            return false;
    return true;
}

// A count of items that each take at least iMinimumSize bytes, checked against what the stream still holds.
bool ReadCount(CStream& iStream, uint32_t iMinimumSize, uint32_t& oCount)
{
    // Checked by division, so a large count cannot overflow a product. With 40 bytes left and a
    // minimum of 4, a count of 10 passes and 11 fails. iMinimumSize must not be zero.
    return iStream.ReadValue(oCount) && oCount <= iStream.Remaining() / iMinimumSize;
}

// The count is checked before the reserve, so a damaged count cannot ask for more memory than the
// stream's remaining size accounts for. On failure oTexts keeps the texts read so far.
bool ReadTexts(CStream& iStream, std::vector<std::string>& oTexts)
{
    uint32_t count;
    if (!ReadCount(iStream, sizeof(uint32_t), count))
        return false;
    oTexts.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string text;
        if (!ReadString(iStream, text))
            return false;
        oTexts.push_back(std::move(text));
    }
    return true;
}

// Reads into a vector first, so a failure leaves the set untouched. Duplicate texts collapse into
// one.
bool ReadTexts(CStream& iStream, std::set<std::string>& oTexts)
{
    std::vector<std::string> texts;
    if (!ReadTexts(iStream, texts))
        return false;
    oTexts.insert(std::make_move_iterator(texts.begin()), std::make_move_iterator(texts.end()));
    return true;
}

} // namespace

void CLuaMan::CStateCloser::operator()(lua_State* iState) const
{
    lua_close(iState);
}

// Only the library list is filled here; there is no Lua state until Init.
CLuaMan::CLuaMan() : mLibraries(std::begin(kLibraries), std::end(kLibraries)) {}

std::span<const CLuaMan::CConstant> CLuaMan::GetConstants()
{
    return kConstants;
}

CLuaMan::~CLuaMan()
{
    // The hook runner captures this object, so it is taken back before anything it needs goes
    // away.
    if (mHookRunnerInstalled)
        if (CApplication* application = CApplication::Instance())
            application->SetHookRunner(nullptr);
    // The cached chunks belong to the state, so the cache is emptied while the state is still
    // open.
    mChunkCache.Clear();
    mState.reset();
}

// May be called again: the old state is closed first, so a failure leaves no state at all, unlike
// Deserialize. The command lists are not touched.
bool CLuaMan::Init()
{
    mChunkCache.Clear();
    mState.reset();
    mState = CreateState();
    if (!mState)
        return false;
    if (CApplication* application = CApplication::Instance())
    {
        // The runner calls Execute, which fetches mState on each call, so it keeps working after
        // Deserialize has swapped the state.
        application->SetHookRunner([this](const std::string& iText) { return Execute(iText); });
        mHookRunnerInstalled = true;
    }
    return true;
}

// Returns the state without storing it in mState, which lets Deserialize build one beside the
// running state. On failure the local pointer closes the half-built state.
CLuaMan::StatePtr CLuaMan::CreateState()
{
    StatePtr state(luaL_newstate());
    if (!state)
    {
        Panic("Error creating Lua state", kModule, __LINE__);
        return nullptr;
    }
    // Protected, so that running out of memory here is a failed start and not an ended process.
    lua_State* L = state.get();
    lua_pushcfunction(L, &SetUpState);
    lua_pushlightuserdata(L, this);
    if (lua_pcall(L, 1, 0, 0) != 0)
    {
        // TakeErrorText copies the message out, so it does not depend on the state that the return
        // closes.
        Panic("Error creating Lua state: " + TakeErrorText(L), kModule, __LINE__);
        return nullptr;
    }
    lua_settop(L, 0);
    return state;
}

// Called through lua_pcall with the manager as a light userdata, so any Lua error raised here ends
// up in CreateState. The permanents are collected last, to cover everything registered before.
// Globals that scripts create later have no name there and are saved by value.
int CLuaMan::SetUpState(lua_State* L)
{
    const CLuaMan* self = static_cast<const CLuaMan*>(lua_touserdata(L, 1));
    lua_settop(L, 0);
    luaL_openlibs(L);
    for (const CConstant& constant : kConstants)
    {
        lua_pushnumber(L, constant.value);
        lua_setfield(L, LUA_GLOBALSINDEX, constant.name);
    }
    // luaL_register leaves each library's table on the stack, so room for all of them is reserved
    // first and the stack is emptied after the loop.
    luaL_checkstack(L, static_cast<int>(self->mLibraries.size()), "too many libraries");
    for (const CLibrary& library : self->mLibraries)
        luaL_register(L, library.name, library.functions);
    lua_settop(L, 0);
    CObjectLib::InstallFastCalls(L);

    // The new table is addressed as index 1 below, so InstallFastCalls must leave the stack empty.
    // The table stays out of the globals until it is complete, so the walk does not meet it.
    lua_newtable(L);
    CollectPermanents(L, 1, LUA_GLOBALSINDEX, std::string(), kPermanentsDepth);
    lua_setfield(L, LUA_REGISTRYINDEX, kPermanentsKey);
    return 0;
}

// Works on the manager's own state and does nothing when there is none.
void CLuaMan::CopyTable(int iTarget, int iSource)
{
    if (mState)
        CopyTable(mState.get(), iTarget, iSource);
}

// Keys already in the target are overwritten and its other keys stay. The caller must provide
// three free stack slots, and iSource must be a table.
void CLuaMan::CopyTable(lua_State* L, int iTarget, int iSource)
{
    iTarget = AbsoluteIndex(L, iTarget);
    iSource = AbsoluteIndex(L, iSource);
    const int top = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, iSource))
    {
        // lua_next left key, value. Copying the key and moving it below the value gives key, key,
        // value; lua_rawset takes the upper two and leaves the key that lua_next needs to go on.
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, iTarget);
    }
    if (lua_gettop(L) != top)
        Panic("Invald stack size", kModule, __LINE__);
}

// Refused and empty scripts are skipped without making the result false. Scripts that ran before a
// failing one keep their effects, since nothing is rolled back.
bool CLuaMan::RunScripts(const std::vector<CApplication::CScript>& iScripts)
{
    lua_State* L = mState.get();
    if (!L)
        return false;
    const int top = lua_gettop(L);
    for (const CApplication::CScript& script : iScripts)
    {
        // Every list of scripts comes through here: one named by a path is not run, wherever it came from.
        if (!CheckSafeName(script.name, "script", kModule) || script.text.empty())
            continue;
        // Text only: a script is source, never bytecode.
        int status = luaL_loadbufferx(L, script.text.data(), script.text.size(), script.text.c_str(), "t");
        if (status == 0)
            status = lua_pcall(L, 0, LUA_MULTRET, 0);
        if (status != 0)
        {
            // The chunk is named by its own text, so Lua's message quotes the source and not the
            // file. The second panic adds the file name.
            ReportError();
            lua_settop(L, top);
            Panic(Format("Error in %s file", script.name.c_str()), kModule, __LINE__);
            return false;
        }
        lua_settop(L, top);
    }
    return true;
}

bool CLuaMan::Execute(const std::string& iCode)
{
    // The length ends at the first zero byte: "a()" followed by a zero byte and "b()" runs only
    // "a()". A text that starts with a zero byte counts as empty and succeeds even without a
    // state.
    const size_t length = std::strlen(iCode.c_str());
    if (length == 0)
        return true;
    lua_State* L = mState.get();
    if (!L)
        return false;
    if (!lua_checkstack(L, 2))
    {
        Panic("Lua stack overflow", kModule, __LINE__);
        return false;
    }
    // Whatever the chunk returns or raises, the caller finds the stack as it left it.
    const int top = lua_gettop(L);
    // A failed load and a failed call both leave their error value on top, so one ReportError
    // serves both. Restoring the level also drops any return values and an error value that
    // ReportError leaves behind, which keeps nested calls from a running script balanced.
    int status = mChunkCache.Load(L, std::string_view(iCode.data(), length));
    if (status == 0)
        status = lua_pcall(L, 0, LUA_MULTRET, 0);
    if (status != 0)
        ReportError();
    lua_settop(L, top);
    return status == 0;
}

// With the argument 7, "open({0})" runs as "open(7)". Only the first placeholder is replaced, and
// a text without one runs unchanged. The argument becomes part of the source, so each value gives
// the chunk cache a different text.
bool CLuaMan::ExecuteWithArgument(const std::string& iCode, int32_t iArgument)
{
    if (iCode.empty())
        return true;
    std::string code = iCode;
    const size_t at = code.find("{0}");
    if (at != std::string::npos)
        code.replace(at, 3, std::to_string(iArgument));
    return Execute(code);
}

// The inserted literal brings its own quotes, so the handler text writes {0} without quotes around
// it. The argument is not searched again, so a "{0}" inside it stays as it is.
bool CLuaMan::ExecuteWithArgument(const std::string& iCode, const std::string& iArgument)
{
    if (iCode.empty())
        return true;
    std::string code = iCode;
    const size_t at = code.find("{0}");
    if (at != std::string::npos)
        code.replace(at, 3, QuoteLuaString(iArgument));
    return Execute(code);
}

// Expects an error value on top of the stack. Values other than strings and numbers are reported
// as unknown and left there, so a caller has to restore the stack level itself, as Execute and
// RunScripts do.
void CLuaMan::ReportError()
{
    lua_State* L = mState.get();
    if (!L)
        return;
    const int type = lua_type(L, -1);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        size_t length = 0;
        const char* text = lua_tolstring(L, -1, &length);
        std::string message(text, length);
        lua_pop(L, 1);
        Panic(message, kModule, __LINE__);
        return;
    }
    Panic("Unknown error", kModule, __LINE__);
}

// Without a time manager the clock stands at 0, so an entry scheduled for time 0 or later does not
// come due.
float CLuaMan::Now() const
{
    const CTimeMan* time = CTimeMan::Instance();
    return time ? static_cast<float>(time->GetGameTime()) : 0.0f;
}

void CLuaMan::Update()
{
    // Re-read the length each time: commands appended by commands run in this pass. The text is
    // copied because running it may append and move the queue.
    for (size_t i = 0; i < mCommands.size(); ++i)
    {
        const std::string code = mCommands[i];
        // Deletion goes by text and holds for the whole pass, including equal commands appended
        // during it.
        if (!mDeletedCommands.contains(code))
            Execute(code);
        // ClearCommands only sets a flag, so the command that calls it finishes first. The clear
        // below then drops the rest, including anything that command appended.
        if (mClearCommandsRequested)
            break;
    }
    mCommands.clear();
    mClearCommandsRequested = false;
    mDeletedCommands.clear();

    // Read once, after the queued commands have run. With the clock at 12.5, a command scheduled
    // with no delay gets time 12.5, which is not below 12.5, so it waits for an update with a
    // later clock. Testing the front entry is enough because the list is ordered by time.
    const float now = Now();
    // Entries scheduled while this runs are due at now or later, so the loop always ends.
    while (!mScheduledCommands.empty() && mScheduledCommands.front().time < now)
    {
        // The entry stays in the list while its code runs. New entries are due at now or later and
        // go behind it, and inserting into a std::list keeps this iterator valid for the erase.
        const auto entry = mScheduledCommands.begin();
        const std::string code = entry->code;
        if (!mDeletedScheduledCommands.contains(code))
            Execute(code);
        if (mClearScheduledRequested)
            break;
        // A deletion mark is used up by the first due entry with its text. If the same text is
        // scheduled for times 1 and 2 and deleted once, an update at 3 skips the first and runs
        // the second.
        mDeletedScheduledCommands.erase(code);
        mScheduledCommands.erase(entry);
    }
    // Clearing waits until the loop is over, because a running command may have asked for it while
    // its entry was still in use. A request is also served here when no entry was due.
    if (mClearScheduledRequested)
    {
        mScheduledCommands.clear();
        mClearScheduledRequested = false;
        mDeletedScheduledCommands.clear();
    }
}

void CLuaMan::AppendCommand(const std::string& iCode)
{
    mCommands.push_back(iCode);
}

// Only marks the text, as a command may call this while Update is walking the queue by index.
// Appending a text, deleting it and appending it again before the next update runs neither copy.
void CLuaMan::DeleteCommand(const std::string& iCode)
{
    mDeletedCommands.insert(iCode);
}

void CLuaMan::ScheduleCommand(const std::string& iCode, float iDelay, bool iKeep)
{
    // A command that re-schedules itself with a negative (or NaN) delay would otherwise be due again
    // at once and never let the frame end.
    if (!(iDelay > 0.0f))
        iDelay = 0.0f;
    const float time = Now() + iDelay;
    // Finds the first entry that is strictly later. With times 3, 5 and 5 in the list, a new 5
    // goes to the end and a 4 goes before the first 5.
    const auto later = std::find_if(mScheduledCommands.begin(), mScheduledCommands.end(),
                                    [time](const CScheduledCommand& iEntry) { return iEntry.time > time; });
    mScheduledCommands.insert(later, CScheduledCommand{time, iCode, iKeep});
}

// The mark stays until Update meets a due entry with this text or clears the scheduled commands.
void CLuaMan::DeleteScheduledCommand(const std::string& iCode)
{
    mDeletedScheduledCommands.insert(iCode);
}

// Returns two values for Serialize: the table from value to name, then the root table to save. It
// runs under lua_pcall because building them can raise a memory error.
int CLuaMan::BuildSavePermanents(lua_State* L)
{
    // Value to name: only tables, functions, userdata and coroutines are ever written as names.
    lua_settop(L, 0);
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kPermanentsKey);
    if (lua_istable(L, 2))
    {
        lua_pushnil(L);
        while (lua_next(L, 2))
        {
            const int type = lua_type(L, -1);
            if (type == LUA_TTABLE || type == LUA_TFUNCTION || type == LUA_TUSERDATA || type == LUA_TTHREAD)
            {
                // The stack holds name, value; pushing the name again lets lua_rawset store value
                // to name and leave one name for lua_next. A value with several names keeps the
                // last one met. Any of them will do, since the table used for loading holds them
                // all.
                lua_pushvalue(L, -2);
                lua_rawset(L, 1);
            }
            else
            {
                lua_pop(L, 1);
            }
        }
    }
    lua_pop(L, 1);
    // The root: a shallow copy of the globals.
    lua_newtable(L);
    // The globals table is itself a permanent through "_G", so as the root it would be written as
    // a mere name. The copy has no name, so its contents are written.
    CopyTable(L, 2, LUA_GLOBALSINDEX);
    return 2;
}

// Returns the opposite direction, name to value, from the new state's own registry. Names saved
// from another state match because SetUpState fills both in the same way.
int CLuaMan::BuildLoadPermanents(lua_State* L)
{
    lua_settop(L, 0);
    lua_newtable(L);
    lua_getfield(L, LUA_REGISTRYINDEX, kPermanentsKey);
    if (lua_istable(L, 2))
        CopyTable(L, 1, 2);
    lua_pop(L, 1);
    return 1;
}

// A C function of its own so that Deserialize can make the copy under lua_pcall; the saved globals
// are its only argument.
int CLuaMan::CopyIntoGlobals(lua_State* L)
{
    CopyTable(L, LUA_GLOBALSINDEX, 1);
    return 0;
}

// Writes the length and bytes of the Lua data, the queued commands, their deletion marks and clear
// flag, then the same three for the scheduled commands. Deserialize reads in exactly this order,
// so a change here needs the same change there.
bool CLuaMan::Serialize(CStream& iStream)
{
    lua_State* L = mState.get();
    if (!L)
        return false;
    const int top = lua_gettop(L);
    if (!lua_checkstack(L, 3))
    {
        Panic("LUA stack size invalid", kModule, __LINE__);
        return false;
    }
    lua_pushcfunction(L, &BuildSavePermanents);
    if (lua_pcall(L, 0, 2, 0) != 0)
    {
        Panic("Error saving Lua state: " + TakeErrorText(L), kModule, __LINE__);
        lua_settop(L, top);
        return false;
    }
    std::string bytes;
    std::string error;
    // The two results lie just above the old top: the permanents at top + 1 and the root at top +
    // 2. The output goes into a C++ string, so the stack can be restored before success is
    // checked.
    const bool persisted = Persist::Persist(L, top + 1, top + 2, bytes, error);
    lua_settop(L, top);
    if (!persisted)
    {
        Panic("Error saving Lua state: " + error, kModule, __LINE__);
        return false;
    }
    if (bytes.size() > UINT32_MAX)
        return false;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    if (!iStream.WriteValue(length) || !iStream.Write(bytes.data(), length))
        return false;

    if (!WriteTexts(iStream, mCommands) || !WriteTexts(iStream, mDeletedCommands) ||
        !WriteBool(iStream, mClearCommandsRequested))
        return false;
    if (mScheduledCommands.size() > UINT32_MAX ||
        !iStream.WriteValue(static_cast<uint32_t>(mScheduledCommands.size())))
        return false;
    // Entries with keep unset are written too and dropped on loading. Times are absolute, so they
    // keep their meaning only if the game clock is restored along with them.
    for (const CScheduledCommand& entry : mScheduledCommands)
        if (!iStream.WriteValue(entry.time) || !WriteString(iStream, entry.code) ||
            !WriteBool(iStream, entry.keep))
            return false;
    return WriteTexts(iStream, mDeletedScheduledCommands) && WriteBool(iStream, mClearScheduledRequested);
}

bool CLuaMan::Deserialize(CStream& iStream)
{
    // The length is checked against the stream before a buffer of that size is allocated.
    uint32_t length;
    if (!iStream.ReadValue(length) || length > iStream.Remaining())
        return false;
    std::string bytes(length, '\0');
    if (!iStream.Read(bytes.data(), length))
        return false;

    // The new state is built aside; the running one is replaced only when the whole item has been read.
    StatePtr state = CreateState();
    if (!state)
        return false;
    lua_State* L = state.get();
    lua_pushcfunction(L, &BuildLoadPermanents);
    if (lua_pcall(L, 0, 1, 0) != 0)
    {
        Panic("Error loading Lua state: " + TakeErrorText(L), kModule, __LINE__);
        return false;
    }
    std::string error;
    if (!Persist::Unpersist(L, 1, bytes.data(), bytes.size(), error))
    {
        Panic("Error loading Lua state: " + error, kModule, __LINE__);
        return false;
    }
    // CopyIntoGlobals walks this value with lua_next, which requires a table.
    if (!lua_istable(L, -1))
    {
        Panic("Error loading Lua state: the saved globals are not a table", kModule, __LINE__);
        return false;
    }
    // Saved globals overwrite the fresh ones of the same name; the rest keep their fresh values.
    lua_pushcfunction(L, &CopyIntoGlobals);
    // Moves the function below the saved table, the order lua_pcall expects for a function and its
    // argument.
    lua_insert(L, -2);
    if (lua_pcall(L, 1, 0, 0) != 0)
    {
        Panic("Error loading Lua state: " + TakeErrorText(L), kModule, __LINE__);
        return false;
    }
    lua_settop(L, 0);

    // The lists are read into locals, so a stream that ends early leaves the members and the
    // running state as they were.
    std::vector<std::string> commands;
    std::set<std::string> deletedCommands;
    bool clearCommandsRequested = false;
    if (!ReadTexts(iStream, commands) || !ReadTexts(iStream, deletedCommands) ||
        !ReadBool(iStream, clearCommandsRequested))
        return false;

    // time, a text's length and the keep byte
    const uint32_t minimumEntrySize = sizeof(float) + sizeof(uint32_t) + 1;
    // The minimum is 4 + 4 + 1 = 9 bytes, so with 20 bytes left a count of 2 passes and 3 is
    // refused.
    uint32_t count;
    if (!ReadCount(iStream, minimumEntrySize, count))
        return false;
    std::list<CScheduledCommand> scheduledCommands;
    // The entries are kept in stream order without sorting. Update relies on that order being by
    // time, as Serialize wrote it.
    for (uint32_t i = 0; i < count; ++i)
    {
        CScheduledCommand entry{};
        if (!iStream.ReadValue(entry.time) || !ReadString(iStream, entry.code) ||
            !ReadBool(iStream, entry.keep))
            return false;
        // Entries not meant to outlive the session are read and dropped.
        if (entry.keep)
            scheduledCommands.push_back(std::move(entry));
    }
    std::set<std::string> deletedScheduledCommands;
    bool clearScheduledRequested = false;
    if (!ReadTexts(iStream, deletedScheduledCommands) || !ReadBool(iStream, clearScheduledRequested))
        return false;

    // Nothing from here on reports failure, so state and lists change together. The cache goes
    // first because its chunks belong to the old state, which the next line closes. No script may
    // be running in that state now, and pointers obtained earlier from GetState become invalid.
    mChunkCache.Clear();
    mState = std::move(state);
    mCommands = std::move(commands);
    mDeletedCommands = std::move(deletedCommands);
    mClearCommandsRequested = clearCommandsRequested;
    mScheduledCommands = std::move(scheduledCommands);
    mDeletedScheduledCommands = std::move(deletedScheduledCommands);
    mClearScheduledRequested = clearScheduledRequested;
    return true;
}

} // namespace Engine
