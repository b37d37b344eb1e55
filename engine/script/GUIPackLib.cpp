/*
 * Ties the shared pack functions of CPackLibImpl to the GUI manager and adds four operations for
 * stacking order and mouse transparency. The shared code reaches packs, their desktops and the
 * object registry through the static functions defined here. The lookups answer null, and loading
 * answers false, while there is no GUI manager. Stacking goes through the manager, while mouse
 * transparency is a property of the pack's desktop.
 */
#include "script/GUIPackLib.h"

#include <vector>

#include <lua.hpp>

#include "game/GUIPack.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIMan.h"
#include "script/PackLibImpl.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using P = CPackLibImpl<CGUIPackLib>;

// No empty pair ends this table: Join supplies the one that closes the combined list.
const luaL_Reg kOwnFunctions[] = {
    {"bringToFront", &CGUIPackLib::bringToFront},
    {"sendToBack", &CGUIPackLib::sendToBack},
    {"getMouseTransparent", &CGUIPackLib::getMouseTransparent},
    {"setMouseTransparent", &CGUIPackLib::setMouseTransparent},
};

} // namespace

const luaL_Reg* CGUIPackLib::GetFunctions()
{
    // Built on the first call and kept until the program ends, so the pointer returned stays
    // valid.
    static const std::vector<luaL_Reg> sFunctions =
        CScriptFrontEnd<CGUIPackLib>::Join({P::kFunctions, kOwnFunctions});
    return sFunctions.data();
}

CGUIPack* CGUIPackLib::FindPackById(int32_t iId)
{
    CGUIMan* gui = CGUIMan::Instance();
    return gui ? gui->FindPackById(iId) : nullptr;
}

CGUIPack* CGUIPackLib::FindPackByName(const std::string& iName)
{
    CGUIMan* gui = CGUIMan::Instance();
    return gui ? gui->FindPackByName(iName) : nullptr;
}

CGUIDesktop* CGUIPackLib::GetRoot(CGUIPack& iPack)
{
    return iPack.GetDesktop();
}

CRegistry* CGUIPackLib::GetObjectRegistry()
{
    CGUIMan* gui = CGUIMan::Instance();
    return gui ? &gui->GetObjectRegistry() : nullptr;
}

// False covers both a missing GUI manager and a load the manager reports as failed.
bool CGUIPackLib::LoadPack(const std::string& iName)
{
    CGUIMan* gui = CGUIMan::Instance();
    return gui && gui->LoadPack(iName);
}

void CGUIPackLib::UnloadPack(CGUIPack* iPack)
{
    CGUIMan::Instance()->RemovePack(iPack);
}

int CGUIPackLib::bringToFront(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIMan::Instance()->BringPackToFront(&P::NeedPack(L, "bringToFront"));
    return 0;
}

int CGUIPackLib::sendToBack(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGUIMan::Instance()->SendPackToBack(&P::NeedPack(L, "sendToBack"));
    return 0;
}

int CGUIPackLib::getMouseTransparent(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushboolean(L, P::NeedRoot(L, "getMouseTransparent").IsMouseTransparent());
    return 1;
}

int CGUIPackLib::setMouseTransparent(lua_State* L)
{
    CScriptArgs::CheckCount(L, {2});
    P::NeedRoot(L, "setMouseTransparent").mMouseTransparent.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

} // namespace Engine
