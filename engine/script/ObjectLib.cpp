#include "script/ObjectLib.h"

#include <lua.hpp>

#include "core/Registry.h"
#include "game/LevelMan.h"
#include "scene/GameObject.h"
#include "script/ObjectLibImpl.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

using Operation = int (*)(const char*, CGameObject*, lua_State*, int);
using RegistryOperation = int (*)(const char*, CGameObject*, lua_State*, int, CRegistry&);

CRegistry& LevelRegistry()
{
    static CRegistry sNoObjects;
    CLevelMan* level = CLevelMan::Instance();
    return level ? level->GetObjectRegistry() : sNoObjects;
}

CGameObject* FindTarget(lua_State* L)
{
    return LevelRegistry().FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, 1)));
}

// The object is designated by argument 1; its values follow.
template <Operation iOperation, int... iCounts> int Call(lua_State* L)
{
    CScriptArgs::CheckCount(L, {iCounts...});
    return iOperation(CObjectLib::kName, FindTarget(L), L, 1);
}

template <RegistryOperation iOperation, int... iCounts> int CallWithRegistry(lua_State* L)
{
    CScriptArgs::CheckCount(L, {iCounts...});
    return iOperation(CObjectLib::kName, FindTarget(L), L, 1, LevelRegistry());
}

using I = CObjectLibImpl;

const luaL_Reg kFunctions[] = {
    {"getIDByPath", &CObjectLib::getIDByPath},
    {"isIDValid", &CObjectLib::isIDValid},
    {"getType", &Call<&I::getType, 1>},
    {"checkClass", &Call<&I::checkClass, 2>},
    {"getName", &Call<&I::getName, 1>},
    {"getPosition", &Call<&I::getPosition, 1>},
    {"setPosition", &Call<&I::setPosition, 3>},
    {"getWorldPosition", &Call<&I::getWorldPosition, 1>},
    {"setWorldPosition", &Call<&I::setWorldPosition, 3>},
    {"getAngle", &Call<&I::getAngle, 1>},
    {"setAngle", &Call<&I::setAngle, 2>},
    {"getScale", &Call<&I::getScale, 1>},
    {"setScale", &Call<&I::setScale, 3>},
    {"getSize", &Call<&I::getSize, 1>},
    {"setSize", &Call<&I::setSize, 3>},
    {"getPivot", &Call<&I::getPivot, 1>},
    {"setPivot", &Call<&I::setPivot, 3>},
    {"getVisible", &Call<&I::getVisible, 1>},
    {"setVisible", &Call<&I::setVisible, 2>},
    {"getNearThanParent", &Call<&I::getNearThanParent, 1>},
    {"setNearThanParent", &Call<&I::setNearThanParent, 2>},
    {"containsPoint", &Call<&I::containsPoint, 3>},
    {"containsPointInBox", &Call<&I::containsPointInBox, 3>},
    {"containsObject", &CallWithRegistry<&I::containsObject, 2>},
    {"intersectsObject", &CallWithRegistry<&I::intersectsObject, 2>},
    {"delete", &CObjectLib::delete_},
    {"link", &CallWithRegistry<&I::link, 2>},
    {"unlink", &CObjectLib::unlink},
    {"bringToFront", &Call<&I::bringToFront, 1>},
    {"sendToBack", &Call<&I::sendToBack, 1>},
    {"setDepth", &CallWithRegistry<&I::setDepth, 2>},
    {"getParentID", &CallWithRegistry<&I::getParentID, 1>},
    {"getChildID", &Call<&I::getChildID, 2>},
    {"getChilds", &Call<&I::getChilds, 1>},
    {"getPath", &Call<&I::getPath, 1>},
    {"getClickAlways", &Call<&I::getClickAlways, 1>},
    {"setClickAlways", &Call<&I::setClickAlways, 2>},
    {"getOnClick", &Call<&I::getOnClick, 1>},
    {"setOnClick", &Call<&I::setOnClick, 2>},
    {"getOnRightClick", &Call<&I::getOnRightClick, 1>},
    {"setOnRightClick", &Call<&I::setOnRightClick, 2>},
    {"getOnMouseDown", &Call<&I::getOnMouseDown, 1>},
    {"setOnMouseDown", &Call<&I::setOnMouseDown, 2>},
    {"getOnMouseUp", &Call<&I::getOnMouseUp, 1>},
    {"setOnMouseUp", &Call<&I::setOnMouseUp, 2>},
    {"getOnMouseEnter", &Call<&I::getOnMouseEnter, 1>},
    {"setOnMouseEnter", &Call<&I::setOnMouseEnter, 2>},
    {"getOnMouseLeave", &Call<&I::getOnMouseLeave, 1>},
    {"setOnMouseLeave", &Call<&I::setOnMouseLeave, 2>},
    {"getOnUpdate", &Call<&I::getOnUpdate, 1>},
    {"setOnUpdate", &Call<&I::setOnUpdate, 2>},
    {"isLuaHandlersEnabled", &Call<&I::isLuaHandlersEnabled, 1>},
    {"setLuaHandlersEnabled", &Call<&I::setLuaHandlersEnabled, 2>},
    {"preloadResources", &Call<&I::preloadResources, 2>},
    {"getHintText", &Call<&I::getHintText, 1>},
    {"setHintText", &Call<&I::setHintText, 2>},
    {"getHintTextID", &Call<&I::getHintTextID, 1>},
    {"setHintTextID", &Call<&I::setHintTextID, 2>},
    {"getCursor", &Call<&I::getCursor, 1>},
    {"setCursor", &Call<&I::setCursor, 2>},
    {"isUnderCursor", &CObjectLib::isUnderCursor},
    {"getAnimationByName", &Call<&I::getAnimationByName, 2>},
    {"playGlobalAnimation", &Call<&I::playGlobalAnimation, 2>},
    {"isAnimationPlaying", &Call<&I::isAnimationPlaying, 1>},
    {"move", &Call<&I::move, 6>},
    {"rotate", &Call<&I::rotate, 4>},
    {"scale", &Call<&I::scale, 6>},
    {"size", &Call<&I::size, 6>},
    {"moveOnPath", &CallWithRegistry<&I::moveOnPath, 3, 6>},
    {"abortAllAnimations", &Call<&I::abortAllAnimations, 1>},
    {"worldToLocal", &Call<&I::worldToLocal, 3>},
    {"localToWorld", &Call<&I::localToWorld, 3>},
    {"screenToLocal", &Call<&I::screenToLocal, 3>},
    {"localToScreen", &Call<&I::localToScreen, 3>},
    {nullptr, nullptr},
};

} // namespace

const luaL_Reg* CObjectLib::GetFunctions()
{
    return kFunctions;
}

int CObjectLib::getIDByPath(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CRegistryObject* object = LevelRegistry().FindByName(CScriptArgs::TextOr(L, 1, std::string()));
    CScriptArgs::PushId(L, object ? object->GetId() : CRegistryObject::kNoId);
    return 1;
}

int CObjectLib::isIDValid(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    lua_pushboolean(L, FindTarget(L) != nullptr);
    return 1;
}

int CObjectLib::delete_(lua_State* L)
{
    CGameObject* object = FindTarget(L);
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
    CGameObject* object = FindTarget(L);
    if (!object)
        CScriptArgs::Fail(L, kName, "Engine::CObjectLib::unlink", "object not found");
    object->Unlink();
    return 0;
}

int CObjectLib::isUnderCursor(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    CGameObject* object = FindTarget(L);
    if (!object)
        CScriptArgs::Fail(L, kName, "Engine::CObjectLib::isUnderCursor", "object not found");
    CLevelMan* level = CLevelMan::Instance();
    lua_pushboolean(L, level && level->GetHovered() == object);
    return 1;
}

} // namespace Engine
