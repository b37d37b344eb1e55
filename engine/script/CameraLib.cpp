/*
 * Lets Lua scripts read, set and animate the renderer's current camera. Each function calls Need,
 * which checks the argument count and fetches the camera anew, so a call acts on whichever camera
 * is current at that moment. Position, angle, movement and aborting are handed to the operations
 * shared with other objects, while zoom, view size and coordinate mapping are handled here.
 */
#include "script/CameraLib.h"

#include <initializer_list>

#include <lua.hpp>

#include "render/Renderer.h"
#include "scene/Camera.h"
#include "script/ObjectLib.h"
#include "script/ObjectLibImpl.h"
#include "script/ScriptArgs.h"
#include "script/TemporaryAnimation.h"

namespace Engine
{

namespace
{

const luaL_Reg kFunctions[] = {
    {"getPosition", &CCameraLib::getPosition},
    {"setPosition", &CCameraLib::setPosition},
    {"getAngle", &CCameraLib::getAngle},
    {"setAngle", &CCameraLib::setAngle},
    {"getZoom", &CCameraLib::getZoom},
    {"setZoom", &CCameraLib::setZoom},
    {"getViewSize", &CCameraLib::getViewSize},
    {"setViewSize", &CCameraLib::setViewSize},
    {"screenToWorld", &CCameraLib::screenToWorld},
    {"worldToScreen", &CCameraLib::worldToScreen},
    {"move", &CCameraLib::move},
    {"rotate", &CCameraLib::rotate},
    {"zoom", &CCameraLib::zoom},
    {"moveOnPath", &CCameraLib::moveOnPath},
    {"abortAllAnimations", &CCameraLib::abortAllAnimations},
    {nullptr, nullptr},
};

// The camera takes no ID: the shared object operations read their values from argument 1 on.
constexpr int kIndex = 0;

// Checks the count and finds the renderer's current camera.
CCamera& Need(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation)
{
    // With no ID among the arguments, the counts are those of the values alone: 0 for a getter, 2
    // for a position.
    CScriptArgs::CheckCount(L, iCounts);
    CRenderer* renderer = CRenderer::Instance();
    // A missing renderer and a renderer without a camera lead to the same error.
    CCamera* camera = renderer ? renderer->GetCamera() : nullptr;
    if (!camera)
        CScriptArgs::Fail(L, CCameraLib::kName, iOperation, "camera not found");
    return *camera;
}

// A zoom of 0 (or less, or not a number) would make the scale infinite.
float ReadZoom(lua_State* L, int iIndex)
{
    float zoom = CScriptArgs::FloatOr(L, iIndex, 0.0f);
    // Any comparison with NaN is false, so it takes the floor too. The largest scale that zoom can
    // derive is therefore 1 / 0.01 = 100.
    return zoom > 0.01f ? zoom : 0.01f;
}

} // namespace

const luaL_Reg* CCameraLib::GetFunctions()
{
    return kFunctions;
}

int CCameraLib::getPosition(lua_State* L)
{
    // Need runs while the arguments are evaluated, so the shared operation is entered only with a
    // camera found.
    return CObjectLibImpl::getPosition(kName, &Need(L, {0}, "Engine::CCameraLib::getPosition"), L, kIndex);
}

int CCameraLib::setPosition(lua_State* L)
{
    return CObjectLibImpl::setPosition(kName, &Need(L, {2}, "Engine::CCameraLib::setPosition"), L, kIndex);
}

int CCameraLib::getAngle(lua_State* L)
{
    return CObjectLibImpl::getAngle(kName, &Need(L, {0}, "Engine::CCameraLib::getAngle"), L, kIndex);
}

int CCameraLib::setAngle(lua_State* L)
{
    return CObjectLibImpl::setAngle(kName, &Need(L, {1}, "Engine::CCameraLib::setAngle"), L, kIndex);
}

int CCameraLib::getZoom(lua_State* L)
{
    lua_pushnumber(L, Need(L, {0}, "Engine::CCameraLib::getZoom").GetZoom());
    return 1;
}

int CCameraLib::setZoom(lua_State* L)
{
    // The floor is applied before the camera sees the value, so setZoom(0) acts as setZoom(0.01).
    Need(L, {1}, "Engine::CCameraLib::setZoom").SetZoom(ReadZoom(L, 1));
    return 0;
}

int CCameraLib::getViewSize(lua_State* L)
{
    return CScriptArgs::PushPair(L, Need(L, {0}, "Engine::CCameraLib::getViewSize").GetViewSize());
}

int CCameraLib::setViewSize(lua_State* L)
{
    CCamera& camera = Need(L, {2}, "Engine::CCameraLib::setViewSize");
    // The extents are passed on as read, with 0 as the fallback; no limit is applied at this
    // point.
    camera.SetViewSize(CScriptArgs::FloatOr(L, 1, 0.0f), CScriptArgs::FloatOr(L, 2, 0.0f));
    return 0;
}

int CCameraLib::screenToWorld(lua_State* L)
{
    // The point takes up arguments 1 and 2, and the mapped point goes back as two results.
    return CScriptArgs::PushPair(
        L, Need(L, {2}, "Engine::CCameraLib::screenToWorld").ScreenToWorld(CScriptArgs::PointOr(L, 1)));
}

int CCameraLib::worldToScreen(lua_State* L)
{
    return CScriptArgs::PushPair(
        L, Need(L, {2}, "Engine::CCameraLib::worldToScreen").WorldToScreen(CScriptArgs::PointOr(L, 1)));
}

int CCameraLib::move(lua_State* L)
{
    return CObjectLibImpl::move(kName, &Need(L, {5}, "Engine::CCameraLib::move"), L, kIndex);
}

int CCameraLib::rotate(lua_State* L)
{
    return CObjectLibImpl::rotate(kName, &Need(L, {3}, "Engine::CCameraLib::rotate"), L, kIndex);
}

int CCameraLib::zoom(lua_State* L)
{
    const char* const operation = "Engine::CCameraLib::zoom";
    CCamera& camera = Need(L, {3}, operation);
    // The animation drives the scale, the inverse of zoom, so zooming from 1 to 4 runs the scale
    // from 1 to 0.25. A linear midpoint is scale 0.625, which is zoom 1.6 and not 2.5.
    float from = 1.0f / ReadZoom(L, 1);
    float to = 1.0f / ReadZoom(L, 2);
    CTemporaryAnimation::PlayProperty(L, kName, operation, camera, "scale", CVector2(from, from),
                                      CVector2(to, to), CScriptArgs::FloatOr(L, 3, 0.0f));
    return 0;
}

int CCameraLib::moveOnPath(lua_State* L)
{
    // The three optional arguments come all together or not at all; 3 or 4 arguments are refused.
    CCamera& camera = Need(L, {2, 5}, "Engine::CCameraLib::moveOnPath");
    return CObjectLibImpl::moveOnPath(kName, &camera, L, kIndex, CObjectLib::GetRegistry());
}

int CCameraLib::abortAllAnimations(lua_State* L)
{
    // Reaches only the current camera; animations on one that was current earlier are not touched
    // by this call.
    CCamera& camera = Need(L, {0}, "Engine::CCameraLib::abortAllAnimations");
    return CObjectLibImpl::abortAllAnimations(kName, &camera, L, kIndex);
}

} // namespace Engine
