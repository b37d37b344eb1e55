#pragma once
// The operations that the shape libraries share (`polygon`, `polyline`, `texturedPolyline`, `spline`, and
// `gui`'s polyline functions): the shape's colour and alpha, and the points of polylines. Each library
// accepts its own kind of shape and names a missing one in its own words.

struct lua_State;

namespace Engine
{

class CGameObject;

class CShapeLibImpl
{
public:
    // getColor (id) -> r, g, b; setColor (id, r, g, b); getAlpha (id) -> a; setAlpha (id, a): the colour
    // the shape is drawn in (a polygon's back_color, a line's color, a band's material colour).
    static int getColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setColor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setAlpha(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);

    // The points of a polyline, as scripts see them: relative to the pivot.
    static int clearVertices(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // addVertex (id, x, y)
    static int addVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // insertVertex (id, index, x, y): before the point at index; at the end for an index past it.
    static int insertVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // deleteVertex (id, index) -> whether a point was removed.
    static int deleteVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getVertex (id, index) -> x, y; 0, 0 outside the list.
    static int getVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // setVertex (id, index, x, y): nothing outside the list.
    static int setVertex(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getVertexCount(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
};

} // namespace Engine
