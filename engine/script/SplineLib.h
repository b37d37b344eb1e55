#pragma once
// The `spline` script library: the colour, points and curve of Bezier spline objects, found by ID in the
// level manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CRegistry;

class CSplineLib
{
public:
    static constexpr const char* kName = "spline";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();

    // getVertex (id, index) -> x, y: a point of the spline (0, 0 outside the list); setVertex (id, index,
    // x, y) moves it with its handles.
    static int getVertex(lua_State* L);
    static int setVertex(lua_State* L);
    static int getVertexCount(lua_State* L);
    // The number of curves between the points.
    static int getSegmentCount(lua_State* L);
    // getValue (id, segment, t) -> x, y: the point on the curve; getDirection: its unit tangent. t is held
    // to 0..1.
    static int getValue(lua_State* L);
    static int getDirection(lua_State* L);
};

} // namespace Engine
