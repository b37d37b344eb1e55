/*
 * Lets several script libraries share one set of colour and vertex operations on shapes. The
 * library's name selects a rule, which decides the shape types it accepts and the words used when
 * the target does not fit. Colour calls go through NeedColor to a single property, wherever that
 * shape keeps it; vertex calls go through NeedLine to a point list edited in place. After such an
 * edit Changed must run, or the geometry and bounds would still describe the old points. Scripts
 * give and receive points relative to the pivot, while the list holds them with the pivot added.
 */
#include "script/ShapeLibImpl.h"

#include <cstring>
#include <string>

#include <lua.hpp>

#include "render/Material.h"
#include "scene/BezierSplineObject.h"
#include "scene/Polygon.h"
#include "scene/Polyline.h"
#include "scene/TexturedPolyline.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

// Which shapes a library takes and how it names a missing one.
struct CShapeRule
{
    const char* library;
    bool polygon, polyline, texturedPolyline, spline;
    const char* reason;
};

// The order matters: RuleOf falls back to the second row by position, so a row put in front of it
// would change the rule for unlisted libraries. The "gui" row accepts both kinds of line but
// reports either one missing as a polyline.
const CShapeRule kRules[] = {
    {"polygon", true, false, false, false, "Polygon not found"},
    {"polyline", false, true, false, false, "Polyline not found"},
    {"texturedPolyline", false, false, true, false, "texturedPolyline not found"},
    {"spline", false, false, false, true, "Spline not found"},
    {"gui", false, true, true, false, "Polyline not found"},
};

const CShapeRule& RuleOf(const char* iLibrary)
{
    for (const CShapeRule& rule : kRules)
        if (std::strcmp(rule.library, iLibrary) == 0)
            return rule;
    // A library name not in the table is treated as "polyline".
    return kRules[1];
}

[[noreturn]] void Fail(lua_State* L, const char* iLibrary, const char* iOperation, const std::string& iReason)
{
    CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CShapeLibImpl::") + iOperation).c_str(), iReason);
}

// The colour the target is drawn in, when the target is a shape this library takes.
CSimpleProperty<CRGBA>* ColorOf(const CShapeRule& iRule, CGameObject* iObject)
{
    if (!iObject)
        return nullptr;
    if (iRule.polygon)
        if (auto* polygon = dynamic_cast<CPolygon*>(iObject))
            return &polygon->mBackColor;
    if (iRule.polyline)
        if (auto* polyline = dynamic_cast<CPolyline*>(iObject))
            return &polyline->mColor;
    // A textured polyline has its colour in its material, so a write through this pointer changes
    // the material.
    if (iRule.texturedPolyline)
        if (auto* band = dynamic_cast<CTexturedPolyline*>(iObject))
            return &band->GetMaterial().mColor;
    if (iRule.spline)
        if (auto* spline = dynamic_cast<CBezierSplineObject*>(iObject))
            return &spline->mColor;
    return nullptr;
}

// The reference points into the shape itself, so setting it recolours the target directly. A null
// target and a shape the library does not accept raise the same reason.
CSimpleProperty<CRGBA>& NeedColor(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                  const char* iOperation)
{
    const CShapeRule& rule = RuleOf(iLibrary);
    CSimpleProperty<CRGBA>* color = ColorOf(rule, iObject);
    if (!color)
        Fail(L, iLibrary, iOperation, rule.reason);
    return *color;
}

// Only the two line types qualify. Under "polygon" or "spline" both flags are false, so the call
// raises that library's reason whatever the target is.
CPolyObject& NeedLine(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    const CShapeRule& rule = RuleOf(iLibrary);
    CPolyObject* line = nullptr;
    if (rule.polyline)
        line = dynamic_cast<CPolyline*>(iObject);
    if (!line && rule.texturedPolyline)
        line = dynamic_cast<CTexturedPolyline*>(iObject);
    if (!line)
        Fail(L, iLibrary, iOperation, rule.reason);
    return *line;
}

// After the points changed in place: the band's geometry and everyone's box follow them.
void Changed(CPolyObject& iLine)
{
    iLine.OnVerticesChanged();
    iLine.UpdateBounds();
}

// A point index from a script: anything that is not a whole number in range is outside every list.
bool ReadIndex(lua_State* L, int iIndex, size_t iCount, size_t& oIndex)
{
    int32_t index;
    // The sign is tested before the cast to an unsigned type. With 3 points, 0 to 2 pass while -1
    // and 3 fail; with an empty list every index fails.
    if (!CScriptArgs::ReadInt(L, iIndex, index) || index < 0 || static_cast<size_t>(index) >= iCount)
        return false;
    // Written only on success, so callers must not use their index variable after a false result.
    oIndex = static_cast<size_t>(index);
    return true;
}

} // namespace

int CShapeLibImpl::getColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    const CRGBA& color = NeedColor(iLibrary, iObject, L, "getColor").GetValue();
    lua_pushnumber(L, color.r);
    lua_pushnumber(L, color.g);
    lua_pushnumber(L, color.b);
    return 3;
}

int CShapeLibImpl::setColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<CRGBA>& property = NeedColor(iLibrary, iObject, L, "setColor");
    // Works on a copy so that alpha survives and the setter runs once with the finished colour.
    // From (10, 20, 30, 128), the arguments 255, nil, 0 give (255, 0, 0, 128): a channel that
    // cannot be read becomes 0 and does not keep its old value.
    CRGBA color = property.GetValue();
    color.r = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    color.g = CScriptArgs::ByteOr(L, iIndex + 2, 0);
    color.b = CScriptArgs::ByteOr(L, iIndex + 3, 0);
    property.SetValue(color);
    return 0;
}

int CShapeLibImpl::getAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushnumber(L, NeedColor(iLibrary, iObject, L, "getAlpha").GetValue().a);
    return 1;
}

int CShapeLibImpl::setAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<CRGBA>& property = NeedColor(iLibrary, iObject, L, "setAlpha");
    CRGBA color = property.GetValue();
    // Only alpha changes; an argument that cannot be read makes it 0.
    color.a = CScriptArgs::ByteOr(L, iIndex + 1, 0);
    property.SetValue(color);
    return 0;
}

int CShapeLibImpl::clearVertices(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    CPolyObject& line = NeedLine(iLibrary, iObject, L, "clearVertices");
    line.GetVertices().clear();
    Changed(line);
    return 0;
}

int CShapeLibImpl::addVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CPolyObject& line = NeedLine(iLibrary, iObject, L, "addVertex");
    // Checked before the push, so a full list raises an error and stays as it was.
    if (line.GetVertices().size() >= CPolyObject::kMaxVertices)
        Fail(L, iLibrary, "addVertex", "too many vertices");
    // With the pivot at (10, 5), adding (3, 4) stores (13, 9), and getVertex gives back (3, 4).
    line.GetVertices().push_back(CScriptArgs::PointOr(L, iIndex + 1) + line.GetPivot());
    Changed(line);
    return 0;
}

int CShapeLibImpl::insertVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CPolyObject& line = NeedLine(iLibrary, iObject, L, "insertVertex");
    std::vector<CVector2>& vertices = line.GetVertices();
    if (vertices.size() >= CPolyObject::kMaxVertices)
        Fail(L, iLibrary, "insertVertex", "too many vertices");
    // Starts at the end, so an index that is unreadable, negative or too large appends and raises
    // nothing. With 4 points, index 2 inserts before the third point, while 4 or -1 appends.
    size_t at = vertices.size();
    int32_t index;
    if (CScriptArgs::ReadInt(L, iIndex + 1, index) && index >= 0 &&
        static_cast<size_t>(index) < vertices.size())
        at = static_cast<size_t>(index);
    vertices.insert(vertices.begin() + static_cast<std::ptrdiff_t>(at),
                    CScriptArgs::PointOr(L, iIndex + 2) + line.GetPivot());
    Changed(line);
    return 0;
}

int CShapeLibImpl::deleteVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CPolyObject& line = NeedLine(iLibrary, iObject, L, "deleteVertex");
    std::vector<CVector2>& vertices = line.GetVertices();
    size_t at;
    // Indexes count from 0, not from 1 as Lua tables usually do. A bad index leaves the line
    // untouched and the script receives false.
    const bool removed = ReadIndex(L, iIndex + 1, vertices.size(), at);
    if (removed)
    {
        vertices.erase(vertices.begin() + static_cast<std::ptrdiff_t>(at));
        Changed(line);
    }
    lua_pushboolean(L, removed);
    return 1;
}

int CShapeLibImpl::getVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CPolyObject& line = NeedLine(iLibrary, iObject, L, "getVertex");
    size_t at;
    // A bad index gives a default-constructed point, so the script still receives two numbers and
    // no error.
    if (!ReadIndex(L, iIndex + 1, line.GetVertices().size(), at))
        return CScriptArgs::PushPair(L, CVector2());
    return CScriptArgs::PushPair(L, line.GetVertices()[at] - line.GetPivot());
}

int CShapeLibImpl::setVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CPolyObject& line = NeedLine(iLibrary, iObject, L, "setVertex");
    size_t at;
    // A bad index is ignored silently: no point moves and no error is raised.
    if (ReadIndex(L, iIndex + 1, line.GetVertices().size(), at))
    {
        line.GetVertices()[at] = CScriptArgs::PointOr(L, iIndex + 2) + line.GetPivot();
        Changed(line);
    }
    return 0;
}

int CShapeLibImpl::getVertexCount(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushnumber(
        L, static_cast<lua_Number>(NeedLine(iLibrary, iObject, L, "getVertexCount").GetVertices().size()));
    return 1;
}

} // namespace Engine
