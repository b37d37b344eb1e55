/*
 * Gives scripts the colour, points, width and texture of textured polylines. GetFunctions joins
 * the shared colour and vertex functions with the ones defined here, whose entries go through the
 * front end's Call wrapper. The methods receive the object found for the script's ID, check its
 * type with Need and then work on the polyline or its material.
 */
#include "script/TexturedPolylineLib.h"

#include <vector>

#include <lua.hpp>

#include "render/Material.h"
#include "render/MaterialImp.h"
#include "scene/TexturedPolyline.h"
#include "script/ObjectLib.h"
#include "script/ScriptFrontEnd.h"

namespace Engine
{

namespace
{

using F = CScriptFrontEnd<CTexturedPolylineLib>;

// The number beside each method is its argument count with the ID included: setTextureRect takes
// 5, the ID and four values. There is no closing empty pair, because this is only one part of the
// list that Join builds.
const luaL_Reg kOwnFunctions[] = {
    {"getWidth", &F::Call<&CTexturedPolylineLib::getWidth, 1>},
    {"setWidth", &F::Call<&CTexturedPolylineLib::setWidth, 2>},
    {"getTexture", &F::Call<&CTexturedPolylineLib::getTexture, 1>},
    {"setTexture", &F::Call<&CTexturedPolylineLib::setTexture, 2>},
    {"getTextureRect", &F::Call<&CTexturedPolylineLib::getTextureRect, 1>},
    {"setTextureRect", &F::Call<&CTexturedPolylineLib::setTextureRect, 5>},
};

// A null object and an object of another type raise the same error, so callers can use the result
// without a check.
CTexturedPolyline& Need(CGameObject* iObject, lua_State* L, const char* iOperation)
{
    auto* band = dynamic_cast<CTexturedPolyline*>(iObject);
    if (!band)
        CScriptArgs::Fail(L, CTexturedPolylineLib::kName, iOperation, "texturedPolyline not found");
    return *band;
}

} // namespace

const luaL_Reg* CTexturedPolylineLib::GetFunctions()
{
    // Static, so the pointer handed out stays valid after the return; the list is joined on the
    // first call only.
    static const std::vector<luaL_Reg> sFunctions =
        F::Join({F::kShapeColorFunctions, F::kVertexFunctions, kOwnFunctions});
    return sFunctions.data();
}

CRegistry& CTexturedPolylineLib::GetRegistry()
{
    return CObjectLib::GetRegistry();
}

int CTexturedPolylineLib::getWidth(const char*, CGameObject* iObject, lua_State* L, int)
{
    lua_pushnumber(L, Need(iObject, L, "Engine::CTexturedPolylineLib::getWidth").mWidth.GetValue());
    return 1;
}

// Through the property, so the band's box and geometry follow.
int CTexturedPolylineLib::setWidth(const char*, CGameObject* iObject, lua_State* L, int iIndex)
{
    CTexturedPolyline& band = Need(iObject, L, "Engine::CTexturedPolylineLib::setWidth");
    band.mWidth.SetValue(CScriptArgs::FloatOr(L, iIndex + 1, 0.0f));
    // Must follow the assignment, since the bounds depend on the new width.
    band.UpdateBounds();
    return 0;
}

int CTexturedPolylineLib::getTexture(const char*, CGameObject* iObject, lua_State* L, int)
{
    CMaterialImp* imp = Need(iObject, L, "Engine::CTexturedPolylineLib::getTexture").GetMaterial().GetImp();
    // A material may have no implementation object. Reading then gives an empty name, and
    // setTexture leaves everything as it is without an error.
    return CScriptArgs::PushText(L, imp ? imp->mTextureId.GetValue() : std::string());
}

int CTexturedPolylineLib::setTexture(const char*, CGameObject* iObject, lua_State* L, int iIndex)
{
    CMaterialImp* imp = Need(iObject, L, "Engine::CTexturedPolylineLib::setTexture").GetMaterial().GetImp();
    if (imp)
        imp->mTextureId.SetValue(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    return 0;
}

// Scripts see a rectangle as x, y, width, height; the material keeps its two corners.
int CTexturedPolylineLib::getTextureRect(const char*, CGameObject* iObject, lua_State* L, int)
{
    const CRectF& rect =
        Need(iObject, L, "Engine::CTexturedPolylineLib::getTextureRect").GetMaterial().GetTexRect();
    lua_pushnumber(L, rect.x1);
    lua_pushnumber(L, rect.y1);
    lua_pushnumber(L, rect.x2 - rect.x1);
    lua_pushnumber(L, rect.y2 - rect.y1);
    return 4;
}

int CTexturedPolylineLib::setTextureRect(const char*, CGameObject* iObject, lua_State* L, int iIndex)
{
    CTexturedPolyline& band = Need(iObject, L, "Engine::CTexturedPolylineLib::setTextureRect");
    const float x = CScriptArgs::FloatOr(L, iIndex + 1, 0.0f);
    const float y = CScriptArgs::FloatOr(L, iIndex + 2, 0.0f);
    const float width = CScriptArgs::FloatOr(L, iIndex + 3, 0.0f);
    const float height = CScriptArgs::FloatOr(L, iIndex + 4, 0.0f);
    // Turns position and size into two corners: 0.25, 0.5, 0.5, 0.25 is stored as (0.25, 0.5) to
    // (0.75, 0.75). getTextureRect subtracts the corners again and returns the original four
    // numbers, up to rounding.
    band.GetMaterial().mTexRect.SetValue(CRectF(x, y, x + width, y + height));
    return 0;
}

} // namespace Engine
