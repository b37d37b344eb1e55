/*
 * Gives scripts their functions on level objects by joining a few functions of its own to the
 * shared ones of CScriptFrontEnd. Those written out here find their target with FindTarget, raise
 * a script error when there is none, and then call the object or the level manager.
 */
#include "script/ObjectLib.h"

#include <vector>

#include <lua.hpp>

#include "core/Registry.h"
#include "game/LevelMan.h"
#include "scene/GameObject.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CObjectLib>;

// What this library answers itself; the rest are the shared object operations.
const luaL_Reg kOwnFunctions[] = {
    {"getIDByPath", &F::getIDByPath},
    {"isIDValid", &F::isIDValid},
    {"delete", &CObjectLib::delete_},
    {"unlink", &CObjectLib::unlink},
    {"isUnderCursor", &CObjectLib::isUnderCursor},
};

} // namespace

const luaL_Reg* CObjectLib::GetFunctions()
{
    // The joined list is built on the first call and kept for the life of the program, so the
    // returned pointer stays valid.
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kObjectFunctions, kOwnFunctions});
    return sFunctions.data();
}

CRegistry& CObjectLib::GetRegistry()
{
    // The function returns a reference and so needs something to refer to even without a level
    // manager.
    static CRegistry sNoObjects;
    CLevelMan* level = CLevelMan::Instance();
    return level ? level->GetObjectRegistry() : sNoObjects;
}

int CObjectLib::delete_(lua_State* L)
{
    CGameObject* object = F::FindTarget(L);
    if (!object)
        CScriptArgs::Fail(L, kName, "Engine::CObjectLib::delete_", "Object not found");
    // The root belongs to its pack, which destroys it with itself.
    if (!object->GetParent())
        CScriptArgs::Fail(L, kName, "Engine::CObjectLib::delete_", "the root of a pack cannot be deleted");
    CLevelMan::Instance()->DeleteObject(object);
    return 0;
}

int CObjectLib::unlink(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject* object = F::FindTarget(L);
    if (!object)
        CScriptArgs::Fail(L, kName, "Engine::CObjectLib::unlink", "object not found");
    object->Unlink();
    return 0;
}

int CObjectLib::isUnderCursor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject* object = F::FindTarget(L);
    if (!object)
        CScriptArgs::Fail(L, kName, "Engine::CObjectLib::isUnderCursor", "object not found");
    CLevelMan* level = CLevelMan::Instance();
    // Without a level manager nothing counts as hovered and the script gets false.
    lua_pushboolean(L, level && level->GetHovered() == object);
    return 1;
}

} // namespace Engine
