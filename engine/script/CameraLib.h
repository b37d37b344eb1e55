#pragma once
// The `camera` script library: the renderer's current camera, its place, turn, zoom and view size, the
// mapping between window pixels and the world, and the camera's script-started animations.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CCameraLib
{
public:
    static constexpr const char* kName = "camera";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    static int getPosition(lua_State* L);
    static int setPosition(lua_State* L);
    // Angles are degrees.
    static int getAngle(lua_State* L);
    static int setAngle(lua_State* L);
    // The zoom is the inverse of the camera's scale; zooms not above 0.01 (or not numbers) count as 0.01.
    static int getZoom(lua_State* L);
    static int setZoom(lua_State* L);
    static int getViewSize(lua_State* L);
    // Extents not above 1 (or not numbers) count as 1.
    static int setViewSize(lua_State* L);
    static int screenToWorld(lua_State* L);
    static int worldToScreen(lua_State* L);
    // move (x0, y0, x1, y1, duration), rotate (angle0, angle1, duration), zoom (z0, z1, duration):
    // temporary animations of position, angle and scale.
    static int move(lua_State* L);
    static int rotate(lua_State* L);
    static int zoom(lua_State* L);
    // moveOnPath (splineId, duration [, followDirection, angleOffset, reverse])
    static int moveOnPath(lua_State* L);
    static int abortAllAnimations(lua_State* L);
};

} // namespace Engine
