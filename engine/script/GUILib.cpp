#include "script/GUILib.h"

#include <vector>

#include <lua.hpp>

#include "core/Registry.h"
#include "gui/GUIMan.h"
#include "scene/GameObject.h"
#include "script/ScriptArgs.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CGUILib>;

// What this library answers itself; the rest are the shared object and sprite operations.
const luaL_Reg kOwnFunctions[] = {
    {"getIDByPath", &F::getIDByPath},
    {"isIDValid", &F::isIDValid},
    {"delete", &CGUILib::delete_},
    {"unlink", &CGUILib::unlink},
    {"isUnderCursor", &CGUILib::isUnderCursor},
    {"clearClickQueue", &CGUILib::clearClickQueue},
    {"deleteFromClickQueue", &CGUILib::deleteFromClickQueue},
    {"setFocus", &CGUILib::setFocus},
    {"resetFocus", &CGUILib::resetFocus},
};

CGameObject& Need(lua_State* L, const char* iOperation, const char* iReason = "object not found")
{
    CGameObject* object = F::FindTarget(L);
    if (!object)
        CScriptArgs::Fail(L, CGUILib::kName, iOperation, iReason);
    return *object;
}

} // namespace

const luaL_Reg* CGUILib::GetFunctions()
{
    static const std::vector<luaL_Reg> sFunctions =
        F::Join({F::kObjectFunctions, F::kSpriteFunctions, F::kPolylineColorFunctions, F::kVertexFunctions,
                 F::kParticleSystemFunctions, kOwnFunctions});
    return sFunctions.data();
}

CRegistry& CGUILib::GetRegistry()
{
    static CRegistry sNoObjects;
    CGUIMan* gui = CGUIMan::Instance();
    return gui ? gui->GetObjectRegistry() : sNoObjects;
}

int CGUILib::delete_(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject& object = Need(L, "Engine::CGUILib::delete_", "Object not found");
    // The desktop belongs to its pack, which destroys it with itself.
    if (!object.GetParent())
        CScriptArgs::Fail(L, kName, "Engine::CGUILib::delete_", "the root of a pack cannot be deleted");
    CGUIMan::Instance()->DeleteObject(&object);
    return 0;
}

int CGUILib::unlink(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    Need(L, "Engine::CGUILib::unlink").Unlink();
    return 0;
}

int CGUILib::isUnderCursor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject& object = Need(L, "Engine::CGUILib::isUnderCursor");
    lua_pushboolean(L, CGUIMan::Instance()->GetHovered() == &object);
    return 1;
}

// The click set is rebuilt every frame: emptied inside a click handler, the click of this frame reaches
// no click_always object behind the one handling it.
int CGUILib::clearClickQueue(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CGUIMan* gui = CGUIMan::Instance())
        gui->GetInputTargets().ClearClickSet();
    return 0;
}

int CGUILib::deleteFromClickQueue(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject& object = Need(L, "Engine::CGUILib::deleteFromClickQueue");
    CGUIMan::Instance()->GetInputTargets().RemoveFromClickSet(&object);
    return 0;
}

int CGUILib::setFocus(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject& object = Need(L, "Engine::CGUILib::setFocus");
    // Only an input takes the focus; anything else is no object this function can work on.
    if (!CGUIMan::Instance()->SetFocus(&object))
        CScriptArgs::Fail(L, kName, "Engine::CGUILib::setFocus", "object not found");
    return 0;
}

int CGUILib::resetFocus(lua_State* L)
{
    CScriptArgs::CheckCount(L, {0});
    if (CGUIMan* gui = CGUIMan::Instance())
        gui->ResetFocus();
    return 0;
}

} // namespace Engine
