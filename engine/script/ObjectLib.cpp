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

// Run with the direct path's address. Only a call of exactly three numbers takes it; any other, and any
// the path turns back, goes to the library's own function with its arguments as they came, so that its
// checks and messages stay what they were (the tail call leaves the script's line as the place).
const char kFastCalls[] = R"lua(
local direct = ...
local loaded, ffi = pcall(require, "ffi")
if not loaded or type(object) ~= "table" or type(object.setPosition) ~= "function" then return end
direct = ffi.cast("int (*)(double, double, double)", direct)
local full, select, type = object.setPosition, select, type
object.setPosition = function(...)
  local id, x, y = ...
  if select("#", ...) == 3 and type(id) == "number" and type(x) == "number" and type(y) == "number"
      and direct(id, x, y) == 0 then
    return
  end
  return full(...)
end
)lua";

} // namespace

void CObjectLib::InstallFastCalls(lua_State* L)
{
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, kFastCalls, sizeof(kFastCalls) - 1, "=object") == 0)
    {
        lua_pushlightuserdata(L, reinterpret_cast<void*>(&SetPositionDirect));
        lua_pcall(L, 1, 0, 0);
    }
    lua_settop(L, top);
}

int CObjectLib::SetPositionDirect(double iId, double iX, double iY) noexcept
{
    try
    {
        auto* object =
            GetRegistry().FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::IdFromNumber(iId)));
        if (!object || !object->IsPlainKind() || !object->GetChildren().IsEmpty())
            return 1;
        object->SetPosition(CVector2(static_cast<float>(iX), static_cast<float>(iY)));
        return 0;
    }
    catch (...)
    {
        return 1;
    }
}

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
