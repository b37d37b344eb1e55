/*
 * Lets Lua scripts load and switch location packs and trim the click queue. The functions work on
 * the CLevelMan singleton, and the registration list is all that is kept here. The pack functions
 * shared with other libraries come from CPackLibImpl and reach the level manager through the small
 * static hooks. While there is no level manager, lookups find nothing, LoadPack fails, and the
 * reset and clear calls do nothing.
 */
#include "script/LocationLib.h"

#include <vector>

#include <lua.hpp>

#include "game/LevelMan.h"
#include "game/LocationPack.h"
#include "scene/Location.h"
#include "script/PackLibImpl.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using P = CPackLibImpl<CLocationLib>;

// Saved states refer to these functions by name, for example "location.setCurrent", so renaming an
// entry breaks the saves that hold it.
const luaL_Reg kOwnFunctions[] = {
    {"getCurrentID", &CLocationLib::getCurrentID},
    {"setCurrent", &CLocationLib::setCurrent},
    {"resetCurrent", &CLocationLib::resetCurrent},
    {"clearClickQueue", &CLocationLib::clearClickQueue},
    {"deleteFromClickQueue", &CLocationLib::deleteFromClickQueue},
};

} // namespace

const luaL_Reg* CLocationLib::GetFunctions()
{
    // CLuaMan's library table asks for this list during static initialization. A local static is
    // built on the first call, and its data pointer then stays valid for later registrations.
    static const std::vector<luaL_Reg> sFunctions =
        CScriptFrontEnd<CLocationLib>::Join({P::kFunctions, kOwnFunctions});
    return sFunctions.data();
}

CLocationPack* CLocationLib::FindPackById(int32_t iId)
{
    CLevelMan* level = CLevelMan::Instance();
    return level ? level->GetPackRegistry().FindById<CLocationPack>(iId) : nullptr;
}

CLocationPack* CLocationLib::FindPackByName(const std::string& iName)
{
    CLevelMan* level = CLevelMan::Instance();
    return level ? level->FindPackByName(iName) : nullptr;
}

CLocation* CLocationLib::GetRoot(CLocationPack& iPack)
{
    return iPack.GetLocation();
}

CRegistry* CLocationLib::GetObjectRegistry()
{
    CLevelMan* level = CLevelMan::Instance();
    return level ? &level->GetObjectRegistry() : nullptr;
}

bool CLocationLib::LoadPack(const std::string& iName)
{
    CLevelMan* level = CLevelMan::Instance();
    return level && level->LoadLocationPack(iName);
}

// Needs a level manager; a pack found through the lookups above implies one.
void CLocationLib::UnloadPack(CLocationPack* iPack)
{
    CLevelMan::Instance()->UnloadPack(iPack);
}

int CLocationLib::getCurrentID(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    CLevelMan* level = CLevelMan::Instance();
    CLocationPack* pack = level ? level->GetCurrentPack() : nullptr;
    CScriptArgs::PushId(L, pack ? pack->GetId() : CRegistryObject::kNoId);
    return 1;
}

// Nothing is destroyed: the location that was current stays loaded, so a handler of one of its objects
// may change the current location.
int CLocationLib::setCurrent(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CLevelMan::Instance()->SetCurrentPack(&P::NeedPack(L, "setCurrent"));
    return 0;
}

int CLocationLib::resetCurrent(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CLevelMan* level = CLevelMan::Instance())
        level->ResetCurrentPack();
    return 0;
}

int CLocationLib::clearClickQueue(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CLevelMan* level = CLevelMan::Instance())
        level->GetInputTargets().ClearClickSet();
    return 0;
}

int CLocationLib::deleteFromClickQueue(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CRegistry* registry = GetObjectRegistry();
    CGameObject* object =
        registry ? registry->FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, 1))) : nullptr;
    // The registry is null without a level manager, so this one error covers that case and an
    // unknown ID.
    if (!object)
        P::Fail(L, "deleteFromClickQueue", "object not found");
    // The object came out of the level manager's registry, so the instance exists here.
    CLevelMan::Instance()->GetInputTargets().RemoveFromClickSet(object);
    return 0;
}

} // namespace Engine
