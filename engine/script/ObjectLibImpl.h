/*
 * Declares the script operations as static functions with two signatures: a common one, and the
 * same with a registry at the end for calls that look up another object or a parent's ID. Getters
 * keep the stack index they do not use, so that a library can call all functions of one signature
 * alike. A library may pass its lookup result straight in, null included, since the operations
 * themselves report a null target as a script error. The class holds no data of its own apart from
 * the angle factor.
 */
#pragma once
// The object operations shared by every library that reaches game objects (location objects, GUI
// objects, layout window items): each takes the library's name for its messages, the target the library
// found (null when there is none), the Lua state and the stack index just before the first value
// argument; those that look up further objects also take the registry to search. Each returns the number
// of results it pushed.

#include <cstdint>

// Incomplete types are enough here because the declarations use them only as pointers and
// references, which keeps the Lua and scene headers out of including code.
struct lua_State;

namespace Engine
{

class CGameObject;
class CRegistry;
struct CVector2;

class CObjectLibImpl
{
public:
    static int getType(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int checkClass(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getName(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getPosition and setPosition work in the parent's space, getWorldPosition and
    // setWorldPosition in the world's. Of the four only setWorldPosition depends on an inverse,
    // and it raises an error when the parent's transform has none.
    static int getPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getWorldPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setWorldPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getAngle(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setAngle(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getPivot(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setPivot(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // The flag setters store false when called without a value; setLuaHandlersEnabled is the
    // exception and stores true.
    static int setVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getNearThanParent(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setNearThanParent(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int containsPoint(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int containsPointInBox(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // Both collision questions take the other object's ID as their one argument and push a
    // boolean. An ID that the registry does not hold is an error, not false.
    static int containsObject(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                              CRegistry& iRegistry);
    static int intersectsObject(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                                CRegistry& iRegistry);
    // The argument is the new parent's ID, and the target becomes its child. The boolean pushed is
    // the answer of AttachKeepingWorld, so a script must test it to learn whether the link was
    // made.
    static int link(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                    CRegistry& iRegistry);
    static int bringToFront(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int sendToBack(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setDepth(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                        CRegistry& iRegistry);
    // Raises an error for an object without a parent instead of pushing an empty ID.
    static int getParentID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                           CRegistry& iRegistry);
    static int getChildID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getChilds(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getPath(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getClickAlways(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setClickAlways(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // The text pairs from here to setOnUpdate, and the hint ID and cursor pairs further down, get
    // their bodies from one macro in ObjectLibImpl.cpp. A new pair needs a line there and two
    // declarations here.
    static int getOnClick(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setOnClick(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getOnRightClick(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setOnRightClick(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getOnMouseDown(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setOnMouseDown(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getOnMouseUp(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setOnMouseUp(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getOnMouseEnter(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setOnMouseEnter(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getOnMouseLeave(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setOnMouseLeave(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getOnUpdate(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setOnUpdate(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int isLuaHandlersEnabled(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setLuaHandlersEnabled(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int preloadResources(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getHintText(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setHintText(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getHintTextID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setHintTextID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getCursor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setCursor(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // Pushes kNoId for an unknown name, so a script can use this call to ask whether an animation
    // exists; playGlobalAnimation raises an error instead.
    static int getAnimationByName(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int playGlobalAnimation(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int isAnimationPlaying(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // move, scale and size share one argument layout: two points of two numbers each, then a
    // single number that falls back to 0. With an iIndex of 1 the five values fill stack slots 2
    // to 6. None of the three gives the script a result.
    static int move(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // An angle is one number, so rotate takes three values: two angles in degrees and the final
    // number.
    static int rotate(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int scale(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int size(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // The spline's ID is followed by a number, a flag, an angle in degrees and a second flag.
    // Missing ones fall back to 0 or false.
    static int moveOnPath(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                          CRegistry& iRegistry);
    // Covers the animations attached when the call begins; new ones that a handler starts
    // meanwhile are not reached.
    static int abortAllAnimations(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int worldToLocal(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int localToWorld(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // Both screen conversions need a renderer with a camera and raise an error without one.
    static int screenToLocal(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int localToScreen(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);

    // Script angles are degrees, the angle property radians.
    static constexpr float kDegreesToRadians = 3.1415927f / 180.0f;

    // Whether the segments a0-a1 and b0-b1 cross strictly inside both: touching ends and parallel
    // segments do not count.
    static bool SegmentsCross(const CVector2& iA0, const CVector2& iA1, const CVector2& iB0,
                              const CVector2& iB1);
};

} // namespace Engine
