#pragma once
// The `texturedPolyline` script library: the colour, points, width and texture of textured polylines, found
// by ID in the level manager's registry.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CGameObject;
class CRegistry;

class CTexturedPolylineLib
{
public:
    static constexpr const char* kName = "texturedPolyline";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();
    // Location objects: the level manager's registry.
    static CRegistry& GetRegistry();

    // getWidth (id) -> width; setWidth (id, width): the band's full width.
    static int getWidth(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setWidth(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getTexture (id) -> name; setTexture (id, name): the band's texture by resource name.
    static int getTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTexture(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getTextureRect (id) -> x, y, w, h; setTextureRect (id, x, y, w, h).
    static int getTextureRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTextureRect(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
};

} // namespace Engine
