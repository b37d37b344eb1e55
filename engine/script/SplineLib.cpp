/*
 * Gives scripts access to the points and curves of Bezier spline objects. Each call passes through
 * Need, which checks the count and finds the spline, and point access then goes through PointAt,
 * which turns a script index into a pointer or null. Indices start at 0, not at 1 as is usual in
 * Lua. Reading or writing outside the list is quiet, while a missing spline is an error.
 */
#include "script/SplineLib.h"

#include <vector>

#include <lua.hpp>

#include "scene/BezierSplineObject.h"
#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CSplineLib>;

// Has no closing empty pair, because it is one part handed to Join and not a list given to Lua.
const luaL_Reg kOwnFunctions[] = {
    {"getVertex", &CSplineLib::getVertex},
    {"setVertex", &CSplineLib::setVertex},
    {"getVertexCount", &CSplineLib::getVertexCount},
    {"getSegmentCount", &CSplineLib::getSegmentCount},
    {"getValue", &CSplineLib::getValue},
    {"getDirection", &CSplineLib::getDirection},
};

CBezierSplineObject& Need(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation)
{
    CScriptArgs::CheckCount(L, iCounts);
    // The cast gives null both for no object and for an object of another class, so both fail with
    // the same message.
    auto* spline = dynamic_cast<CBezierSplineObject*>(F::FindTarget(L));
    if (!spline)
        CScriptArgs::Fail(L, CSplineLib::kName, iOperation, "Spline not found");
    return *spline;
}

// The point an index names, or null for anything that is not a whole number in range.
CBezierSpline::CPoint* PointAt(lua_State* L, int iIndex, CBezierSplineObject& iSpline)
{
    std::vector<CBezierSpline::CPoint>& points = iSpline.GetSpline().GetPoints();
    int32_t index;
    // With three points, 0, 1 and 2 pass; -1 and 3 give null, and an empty list rejects every
    // index. The returned pointer is good only until the vector changes size.
    if (!CScriptArgs::ReadInt(L, iIndex, index) || index < 0 || static_cast<size_t>(index) >= points.size())
        return nullptr;
    return &points[static_cast<size_t>(index)];
}

} // namespace

const luaL_Reg* CSplineLib::GetFunctions()
{
    // Built on the first call and kept for good, since the caller receives a bare pointer into the
    // vector.
    static const std::vector<luaL_Reg> sFunctions = F::Join({F::kShapeColorFunctions, kOwnFunctions});
    return sFunctions.data();
}

CRegistry& CSplineLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

int CSplineLib::getVertex(lua_State* L)
{
    CBezierSplineObject& spline = Need(L, {2}, "Engine::CSplineLib::getVertex");
    CBezierSpline::CPoint* point = PointAt(L, 2, spline);
    return CScriptArgs::PushPair(L, point ? point->pos : CVector2());
}

// The handles are offsets from the point, so they move with it.
int CSplineLib::setVertex(lua_State* L)
{
    CBezierSplineObject& spline = Need(L, {4}, "Engine::CSplineLib::setVertex");
    if (CBezierSpline::CPoint* point = PointAt(L, 2, spline))
    {
        point->pos = CScriptArgs::PointOr(L, 3);
        // The bounds follow from the points, so they must be refreshed after a move; a rejected
        // index changes nothing and skips this.
        spline.UpdateBounds();
    }
    return 0;
}

int CSplineLib::getVertexCount(lua_State* L)
{
    lua_pushnumber(L, static_cast<lua_Number>(
                          Need(L, {1}, "Engine::CSplineLib::getVertexCount").GetSpline().GetPoints().size()));
    return 1;
}

int CSplineLib::getSegmentCount(lua_State* L)
{
    // Four points give three curves. The guard keeps an empty list from wrapping around, since
    // size_t cannot hold 0 - 1.
    const size_t points = Need(L, {1}, "Engine::CSplineLib::getSegmentCount").GetSpline().GetPoints().size();
    lua_pushnumber(L, static_cast<lua_Number>(points > 1 ? points - 1 : 0));
    return 1;
}

// A segment or t that is not a number is read as 0.
int CSplineLib::getValue(lua_State* L)
{
    CBezierSplineObject& spline = Need(L, {3}, "Engine::CSplineLib::getValue");
    return CScriptArgs::PushPair(
        L, spline.GetSpline().Evaluate(CScriptArgs::IntOr(L, 2, 0), CScriptArgs::FloatOr(L, 3, 0.0f)));
}

int CSplineLib::getDirection(lua_State* L)
{
    CBezierSplineObject& spline = Need(L, {3}, "Engine::CSplineLib::getDirection");
    return CScriptArgs::PushPair(
        L, spline.GetSpline().Direction(CScriptArgs::IntOr(L, 2, 0), CScriptArgs::FloatOr(L, 3, 0.0f)));
}

} // namespace Engine
