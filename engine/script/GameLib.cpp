/*
 * Gives scripts access to saved states, the pause, the hook texts and the frame delay by passing
 * each call to the manager that owns the matter. The functions keep no state of their own: they
 * check the argument count, look up the manager and push its answer. Where the manager is missing,
 * setters and requests do nothing and most getters push a neutral value; getLoaderScreen raises an
 * error instead. The hook accessors are one pair of templates, instantiated per hook name by the
 * function table.
 */
#include "script/GameLib.h"

#include <cstdio>

#include <lua.hpp>

#include "app/Application.h"
#include "app/TimeMan.h"
#include "game/LevelMan.h"
#include "game/SaveMan.h"
#include "gui/GUIMan.h"
#include "resources/ResourceMan.h"
#include "scene/GameObject.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

// These are named arrays because a string literal cannot be a template argument; getHook and
// setHook need an object with static storage. The text is also the key given to
// CApplication::GetHook, so it has to match what the application knows.
constexpr char kOnUpdate[] = "on_update";
constexpr char kOnExit[] = "on_exit";
constexpr char kOnPaused[] = "on_paused";
constexpr char kOnActivated[] = "on_activated";
constexpr char kOnSaveState[] = "on_save_state";
constexpr char kOnLoadState[] = "on_load_state";
constexpr char kOnShiftM[] = "on_shift_m";
constexpr char kOnShiftH[] = "on_shift_h";

// Naming the hook templates here is what instantiates them. Their bodies are in this source file
// and not in the header, so a new hook needs its name above and its two entries in this table.
const luaL_Reg kFunctions[] = {
    {"saveState", &CGameLib::saveState},
    {"loadState", &CGameLib::loadState},
    {"isSaveExists", &CGameLib::isSaveExists},
    {"deleteSave", &CGameLib::deleteSave},
    {"getLoaderScreen", &CGameLib::getLoaderScreen},
    {"isDeferredResourcesLoaded", &CGameLib::isDeferredResourcesLoaded},
    {"isPaused", &CGameLib::isPaused},
    {"setPaused", &CGameLib::setPaused},
    {"isActualPaused", &CGameLib::isActualPaused},
    {"isActive", &CGameLib::isActive},
    {"getOnUpdate", &CGameLib::getHook<kOnUpdate>},
    {"setOnUpdate", &CGameLib::setHook<kOnUpdate>},
    {"getOnExit", &CGameLib::getHook<kOnExit>},
    {"setOnExit", &CGameLib::setHook<kOnExit>},
    {"getOnPaused", &CGameLib::getHook<kOnPaused>},
    {"setOnPaused", &CGameLib::setHook<kOnPaused>},
    {"getOnActivated", &CGameLib::getHook<kOnActivated>},
    {"setOnActivated", &CGameLib::setHook<kOnActivated>},
    {"getOnSaveState", &CGameLib::getHook<kOnSaveState>},
    {"setOnSaveState", &CGameLib::setHook<kOnSaveState>},
    {"getOnLoadState", &CGameLib::getHook<kOnLoadState>},
    {"setOnLoadState", &CGameLib::setHook<kOnLoadState>},
    {"getOnShiftM", &CGameLib::getHook<kOnShiftM>},
    {"setOnShiftM", &CGameLib::setHook<kOnShiftM>},
    {"getOnShiftH", &CGameLib::getHook<kOnShiftH>},
    {"setOnShiftH", &CGameLib::setHook<kOnShiftH>},
    {"getFrameDelay", &CGameLib::getFrameDelay},
    {"setFrameDelay", &CGameLib::setFrameDelay},
    {"printObjectsUnderCursor", &CGameLib::printObjectsUnderCursor},
    {nullptr, nullptr},
};

// Shared by the five saved-state functions that take one name. The fallback is an empty string,
// which goes on to the saved-state manager like any other name.
std::string ReadName(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    return CScriptArgs::TextOr(L, 1, std::string());
}

// Returns 1, the number of results Lua is to take from the stack, so callers can return this call
// directly.
int PushBool(lua_State* L, bool iValue)
{
    lua_pushboolean(L, iValue);
    return 1;
}

void PrintNames(const std::vector<CGameObject*>& iObjects)
{
    for (CGameObject* object : iObjects)
        std::printf("-%s\n", object->GetName().c_str());
}

} // namespace

const luaL_Reg* CGameLib::GetFunctions()
{
    return kFunctions;
}

// Only places a request, so the script gets no result and cannot tell from this call whether the
// state was saved.
int CGameLib::saveState(lua_State* L)
{
    const std::string name = ReadName(L);
    if (CSaveMan* saves = CSaveMan::Instance())
        saves->RequestSave(name);
    return 0;
}

int CGameLib::loadState(lua_State* L)
{
    const std::string name = ReadName(L);
    if (CSaveMan* saves = CSaveMan::Instance())
        saves->RequestLoad(name);
    return 0;
}

// False means either that there is no such save or that there is no saved-state manager.
int CGameLib::isSaveExists(lua_State* L)
{
    const std::string name = ReadName(L);
    CSaveMan* saves = CSaveMan::Instance();
    return PushBool(L, saves && saves->SaveExists(name));
}

int CGameLib::deleteSave(lua_State* L)
{
    const std::string name = ReadName(L);
    CSaveMan* saves = CSaveMan::Instance();
    return PushBool(L, saves && saves->DeleteSave(name));
}

int CGameLib::getLoaderScreen(lua_State* L)
{
    const std::string name = ReadName(L);
    CSaveMan* saves = CSaveMan::Instance();
    // Fail does not return, so below this test the manager is known to exist and to have the save.
    // Scripts can avoid the error by asking isSaveExists first.
    if (!saves || !saves->SaveExists(name))
        CScriptArgs::Fail(L, kName, "Engine::CGameLib::getLoaderScreen", "Save does not exists");
    return CScriptArgs::PushText(L, saves->GetSaveLoaderScreen(name));
}

int CGameLib::isDeferredResourcesLoaded(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CResourceMan* resources = CResourceMan::Instance();
    // Without a resource manager the answer is true, unlike the other queries here, so a script
    // waiting for deferred loads does not wait forever.
    return PushBool(L, !resources || resources->AreDeferredLoadsDone());
}

// Reports the application's pause, the one setPaused changes; isActualPaused asks the time manager
// instead, so the two are separate answers.
int CGameLib::isPaused(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CApplication* application = CApplication::Instance();
    return PushBool(L, application && application->IsPaused());
}

int CGameLib::setPaused(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    if (CApplication* application = CApplication::Instance())
        application->SetPaused(CScriptArgs::BoolOr(L, 1, false));
    return 0;
}

int CGameLib::isActualPaused(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CTimeMan* time = CTimeMan::Instance();
    return PushBool(L, time && time->IsActualPaused());
}

int CGameLib::isActive(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CApplication* application = CApplication::Instance();
    return PushBool(L, application && application->IsActive());
}

// GetHook may give null for a name, and there may be no application; both cases push an empty
// string, which a script cannot tell from a hook whose text is empty.
template <const char* iHook> int CGameLib::getHook(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CApplication* application = CApplication::Instance();
    CSimpleProperty<std::string>* hook = application ? application->GetHook(iHook) : nullptr;
    return CScriptArgs::PushText(L, hook ? hook->GetValue() : std::string());
}

// Replaces the hook's text, with an empty string as the fallback. The value is dropped without an
// error when the application or the hook is missing.
template <const char* iHook> int CGameLib::setHook(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CApplication* application = CApplication::Instance();
    if (CSimpleProperty<std::string>* hook = application ? application->GetHook(iHook) : nullptr)
        hook->SetValue(CScriptArgs::TextOr(L, 1, std::string()));
    return 0;
}

int CGameLib::getFrameDelay(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CApplication* application = CApplication::Instance();
    lua_pushnumber(L, application ? application->GetFrameDelay() : 0);
    return 1;
}

int CGameLib::setFrameDelay(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    // Negative and out-of-range numbers are not delays.
    const int32_t delay = CScriptArgs::IntOr(L, 1, 0);
    // The sign is tested before the cast, because -1 turned into uint32_t would be a delay of
    // 4294967295. So 40 is stored as 40, while -5 and 0 both store 0.
    if (CApplication* application = CApplication::Instance())
        application->SetFrameDelay(delay > 0 ? static_cast<uint32_t>(delay) : 0);
    return 0;
}

// Prints the location's targets and then the GUI's, in the order each manager lists them. A
// missing manager leaves its heading with no names below it.
int CGameLib::printObjectsUnderCursor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    std::printf("\n[Objects under cursor (from back to front)]:\n");
    std::printf("<Location>\n");
    if (CLevelMan* level = CLevelMan::Instance())
        PrintNames(level->GetTargets());
    std::printf("\n<GUI>\n");
    if (CGUIMan* gui = CGUIMan::Instance())
        PrintNames(gui->GetTargets());
    // Standard output may be buffered, so without the flush the list could appear long after the
    // call.
    std::fflush(stdout);
    return 0;
}

} // namespace Engine
