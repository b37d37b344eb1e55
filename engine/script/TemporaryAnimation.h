#pragma once
// The animations scripts start on an object (object.move, sprite.animateColor, camera.zoom, ...): named
// "tmp", handed to the animation manager, which plays them at once and deletes them once they stop.

#include <memory>

struct lua_State;

namespace Engine
{

class CAnimation;
class CAnimationMan;
class CBezierSplineObject;
class CGameObject;

class CTemporaryAnimation
{
public:
    static constexpr const char* kName = "tmp";

    // The animation manager; without one raises "<library>.<operation> failed: animations are not
    // available", the operation being qualified as for CScriptArgs::Fail.
    static CAnimationMan& NeedManager(lua_State* L, const char* iLibrary, const char* iQualifiedOperation);

    // Plays a keyframe animation of the target's property from iFrom at time 0 to iTo at iDuration.
    // T is float, CVector2, CRGBA or CRectF, the type of the property.
    template <class T>
    static void PlayProperty(lua_State* L, const char* iLibrary, const char* iQualifiedOperation,
                             CGameObject& iTarget, const char* iProperty, const T& iFrom, const T& iTo,
                             float iDuration);

    // Plays a path animation moving the target along a copy of iSpline (run backwards when iReverse),
    // turning it along the curve plus iAngleOffset radians when iFollowDirection.
    static void PlayPath(lua_State* L, const char* iLibrary, const char* iQualifiedOperation,
                         CGameObject& iTarget, CBezierSplineObject& iSpline, float iDuration,
                         bool iFollowDirection, float iAngleOffset, bool iReverse);
};

} // namespace Engine
