/*
 * Lets scripts manage player profiles and their stored values through the single CProfileMan. Each
 * function checks its argument count and obtains the manager through Need, directly or by way of
 * ProfileAt, before doing any work. Profiles are addressed by display name, or by index in the two
 * functions that read a profile's names. Text is converted between the narrow strings of Lua and
 * the wide names of the manager on the way in and out.
 */
#include "script/ProfileLib.h"

#include <initializer_list>
#include <string>

#include <lua.hpp>

#include "game/ProfileMan.h"
#include "platform/TextConversion.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

// The script name "delete" is bound to delete_ because delete is a C++ keyword. The null pair
// marks the end of the list and must stay last.
const luaL_Reg kFunctions[] = {
    {"exists", &CProfileLib::exists},
    {"create", &CProfileLib::create},
    {"delete", &CProfileLib::delete_},
    {"save", &CProfileLib::save},
    {"load", &CProfileLib::load},
    {"clear", &CProfileLib::clear},
    {"getCurrent", &CProfileLib::getCurrent},
    {"setCurrent", &CProfileLib::setCurrent},
    {"getCount", &CProfileLib::getCount},
    {"getDirectoryName", &CProfileLib::getDirectoryName},
    {"getDisplayName", &CProfileLib::getDisplayName},
    {"containsValue", &CProfileLib::containsValue},
    {"getValue", &CProfileLib::getValue},
    {"setValue", &CProfileLib::setValue},
    {"deleteValue", &CProfileLib::deleteValue},
    {"clearValues", &CProfileLib::clearValues},
    {nullptr, nullptr},
};

// Checks the count and answers the manager; without one every function fails.
CProfileMan& Need(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation)
{
    CScriptArgs::CheckCount(L, iCounts);
    CProfileMan* profiles = CProfileMan::Instance();
    if (!profiles)
        CScriptArgs::Fail(L, CProfileLib::kName, iOperation, "profiles are not available");
    return *profiles;
}

std::u16string NameAt(lua_State* L, int iIndex)
{
    return ToWide(CScriptArgs::TextOr(L, iIndex, std::string()));
}

std::string TextAt(lua_State* L, int iIndex)
{
    return CScriptArgs::TextOr(L, iIndex, std::string());
}

int PushBool(lua_State* L, bool iValue)
{
    lua_pushboolean(L, iValue);
    return 1;
}

// The profile at the 0-based index of argument 1; a number that is no index finds none.
CProfile& ProfileAt(lua_State* L, const char* iOperation)
{
    CProfileMan& profiles = Need(L, {1}, iOperation);
    // An argument that is not a number keeps index 0 and so selects the first profile; a number
    // that ReadInt refuses becomes -1 and ends in "profile not found".
    int32_t index = 0;
    if (lua_isnumber(L, 1) && !CScriptArgs::ReadInt(L, 1, index))
        index = -1;
    // The sign is tested before the cast, since -1 as size_t would be the largest possible index.
    CProfile* profile = index < 0 ? nullptr : profiles.GetProfile(static_cast<size_t>(index));
    if (!profile)
        CScriptArgs::Fail(L, CProfileLib::kName, iOperation, "profile not found");
    return *profile;
}

} // namespace

const luaL_Reg* CProfileLib::GetFunctions()
{
    return kFunctions;
}

int CProfileLib::exists(lua_State* L)
{
    CProfileMan& profiles = Need(L, {1}, "Engine::CProfileLib::exists");
    return PushBool(L, profiles.FindByDisplayName(NameAt(L, 1)) != nullptr);
}

int CProfileLib::create(lua_State* L)
{
    CProfileMan& profiles = Need(L, {1}, "Engine::CProfileLib::create");
    if (!profiles.CreateProfile(NameAt(L, 1)))
        CScriptArgs::Fail(L, kName, "Engine::CProfileLib::create", "Error creating profile");
    return 0;
}

int CProfileLib::delete_(lua_State* L)
{
    CProfileMan& profiles = Need(L, {1}, "Engine::CProfileLib::delete_");
    if (!profiles.DeleteProfile(NameAt(L, 1)))
        CScriptArgs::Fail(L, kName, "Engine::CProfileLib::delete_", "Error deleting profile");
    return 0;
}

// Saving and loading report failure as a false result, so the script decides what to do; create,
// delete_ and clear raise an error instead.
int CProfileLib::save(lua_State* L)
{
    return PushBool(L, Need(L, {0}, "Engine::CProfileLib::save").SaveProfiles());
}

int CProfileLib::load(lua_State* L)
{
    return PushBool(L, Need(L, {0}, "Engine::CProfileLib::load").LoadProfiles());
}

int CProfileLib::clear(lua_State* L)
{
    if (!Need(L, {0}, "Engine::CProfileLib::clear").DeleteAllProfiles())
        CScriptArgs::Fail(L, kName, "Engine::CProfileLib::clear", "Error deleting all profiles");
    return 0;
}

int CProfileLib::getCurrent(lua_State* L)
{
    CProfile* current = Need(L, {0}, "Engine::CProfileLib::getCurrent").GetCurrent();
    // Nil tells a script that no profile is current, which an empty text could not do clearly.
    if (!current)
    {
        lua_pushnil(L);
        return 1;
    }
    return CScriptArgs::PushText(L, ToNarrow(current->GetDisplayName()));
}

int CProfileLib::setCurrent(lua_State* L)
{
    CProfileMan& profiles = Need(L, {1}, "Engine::CProfileLib::setCurrent");
    // A name that matches no profile passes null to SetCurrent, and no error is raised here. Use
    // exists first to tell the cases apart.
    profiles.SetCurrent(profiles.FindByDisplayName(NameAt(L, 1)));
    return 0;
}

int CProfileLib::getCount(lua_State* L)
{
    lua_pushnumber(L, static_cast<double>(Need(L, {0}, "Engine::CProfileLib::getCount").GetCount()));
    return 1;
}

int CProfileLib::getDirectoryName(lua_State* L)
{
    return CScriptArgs::PushText(
        L, ToNarrow(ProfileAt(L, "Engine::CProfileLib::getDirectoryName").GetDirName()));
}

int CProfileLib::getDisplayName(lua_State* L)
{
    return CScriptArgs::PushText(
        L, ToNarrow(ProfileAt(L, "Engine::CProfileLib::getDisplayName").GetDisplayName()));
}

// The value functions from here on name no profile: the key goes to the manager, which picks where
// the value is kept.
int CProfileLib::containsValue(lua_State* L)
{
    return PushBool(L, Need(L, {1}, "Engine::CProfileLib::containsValue").ContainsValue(TextAt(L, 1)));
}

int CProfileLib::getValue(lua_State* L)
{
    return CScriptArgs::PushText(L, Need(L, {1}, "Engine::CProfileLib::getValue").GetValue(TextAt(L, 1)));
}

int CProfileLib::setValue(lua_State* L)
{
    Need(L, {2}, "Engine::CProfileLib::setValue").SetValue(TextAt(L, 1), TextAt(L, 2));
    return 0;
}

int CProfileLib::deleteValue(lua_State* L)
{
    Need(L, {1}, "Engine::CProfileLib::deleteValue").DeleteValue(TextAt(L, 1));
    return 0;
}

// Concerns stored values only; clear is the function that deletes the profiles themselves.
int CProfileLib::clearValues(lua_State* L)
{
    Need(L, {0}, "Engine::CProfileLib::clearValues").ClearValues();
    return 0;
}

} // namespace Engine
