#pragma once
// The `cursor` script library: the mouse position in the window and whether the platform's pointer
// replaces the drawn cursors; also the way to the cursor manager that the slot libraries share.

struct lua_State;
struct luaL_Reg;

namespace Engine
{

class CCursorMan;
class CGameObject;
class CRegistry;

class CCursorLib
{
public:
    static constexpr const char* kName = "cursor";

    // The registration list, ended by an empty pair.
    static const luaL_Reg* GetFunctions();

    // The GUI manager's cursor manager; without a GUI manager the error "<library>.<operation> failed:
    // cursors are not available" is raised.
    static CCursorMan& NeedCursors(lua_State* L, const char* iLibrary, const char* iQualifiedOperation);

    // What `cursor.primary` and `cursor.secondary` share; each raises its reason under the library and
    // operation given.
    // The object whose ID is at iIndex in the registry; reason "object not found".
    static CGameObject& NeedObject(lua_State* L, int iIndex, CRegistry& iRegistry, const char* iLibrary,
                                   const char* iQualifiedOperation);
    // The game cursor named at iIndex; reason "standard cursor '<name>' not found".
    static CGameObject& NeedStandard(lua_State* L, int iIndex, CCursorMan& iCursors, const char* iLibrary,
                                     const char* iQualifiedOperation);
    // The object's ID when the registry holds it, else -1.
    static int PushIdIn(lua_State* L, CRegistry& iRegistry, const CGameObject* iObject);
    // The object's name, "" for none.
    static int PushName(lua_State* L, const CGameObject* iObject);
    // The ID of the cursor's declared animation named at iIndex; reasons "cursor not set" and "Cursor
    // animation not found".
    static int PushAnimation(lua_State* L, int iIndex, CGameObject* iCursor, const char* iLibrary,
                             const char* iQualifiedOperation);

    // The system cursor switch answered for any library that offers it (`system` does too); errors name
    // the library and operation given.
    static int IsUseSystemCursor(lua_State* L, const char* iLibrary, const char* iQualifiedOperation);
    static int SetUseSystemCursor(lua_State* L, const char* iLibrary, const char* iQualifiedOperation);

    // getPosition () → x, y: the mouse in the window's client area, measured from the picture's corner.
    static int getPosition(lua_State* L);
    // isUseSystemCursor () → boolean, setUseSystemCursor (flag): the platform's pointer instead of the
    // drawn cursors.
    static int isUseSystemCursor(lua_State* L);
    static int setUseSystemCursor(lua_State* L);
};

} // namespace Engine
