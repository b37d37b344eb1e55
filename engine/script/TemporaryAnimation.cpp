/*
 * Builds short-lived animations for script calls and hands them to the animation manager. Both
 * play methods first obtain the manager through NeedManager, then create the animation for the
 * target, fill in its properties and move it into PlayTemporary. Nothing is kept here, so after
 * that call the manager alone owns the animation.
 */
#include "script/TemporaryAnimation.h"

#include "animation/AnimationMan.h"
#include "animation/BezierPathAnimation.h"
#include "animation/SimplePropertyAnimation.h"
#include "script/ScriptArgs.h"

namespace Engine
{

// Returns a reference, so callers need no null check: Fail leaves through a script error and the
// last line is reached only with a manager.
CAnimationMan& CTemporaryAnimation::NeedManager(lua_State* L, const char* iLibrary,
                                                const char* iQualifiedOperation)
{
    CAnimationMan* manager = CAnimationMan::Instance();
    // Tools and tests may run scripts without one; nothing would ever advance or delete the animation.
    if (!manager)
        CScriptArgs::Fail(L, iLibrary, iQualifiedOperation, "animations are not available");
    return *manager;
}

template <class T>
void CTemporaryAnimation::PlayProperty(lua_State* L, const char* iLibrary, const char* iQualifiedOperation,
                                       CGameObject& iTarget, const char* iProperty, const T& iFrom,
                                       const T& iTo, float iDuration)
{
    // Asked for before the animation is created, so the error path has no half-built animation to
    // clean up.
    CAnimationMan& manager = NeedManager(L, iLibrary, iQualifiedOperation);
    auto animation = std::make_unique<CSimplePropertyAnimation<T>>(kName, &iTarget);
    animation->mPropertyName.SetValue(iProperty);
    animation->mDuration.SetValue(iDuration);
    animation->AddKey(0.0f, iFrom);
    // The second key sits exactly at the duration set above, so the animation ends on iTo. Going
    // from 1 to 0 with a duration of 2 gives the keys (0, 1) and (2, 0). Change the two together,
    // or the end value and the end of play drift apart.
    animation->AddKey(iDuration, iTo);
    manager.PlayTemporary(&iTarget, std::move(animation));
}

void CTemporaryAnimation::PlayPath(lua_State* L, const char* iLibrary, const char* iQualifiedOperation,
                                   CGameObject& iTarget, CBezierSplineObject& iSpline, float iDuration,
                                   bool iFollowDirection, float iAngleOffset, bool iReverse)
{
    CAnimationMan& manager = NeedManager(L, iLibrary, iQualifiedOperation);
    auto animation = std::make_unique<CBezierPathAnimation>(kName, &iTarget);
    animation->SetPath(iSpline, iReverse);
    animation->mFollowDirection.SetValue(iFollowDirection);
    animation->mAngleOffset.SetValue(iAngleOffset);
    animation->mDuration.SetValue(iDuration);
    // The move empties the local pointer, so the properties have to be set before this line.
    manager.PlayTemporary(&iTarget, std::move(animation));
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A further property type needs its own line below.
template void CTemporaryAnimation::PlayProperty<float>(lua_State*, const char*, const char*, CGameObject&,
                                                       const char*, const float&, const float&, float);
template void CTemporaryAnimation::PlayProperty<CVector2>(lua_State*, const char*, const char*, CGameObject&,
                                                          const char*, const CVector2&, const CVector2&,
                                                          float);
template void CTemporaryAnimation::PlayProperty<CRGBA>(lua_State*, const char*, const char*, CGameObject&,
                                                       const char*, const CRGBA&, const CRGBA&, float);
template void CTemporaryAnimation::PlayProperty<CRectF>(lua_State*, const char*, const char*, CGameObject&,
                                                        const char*, const CRectF&, const CRectF&, float);

} // namespace Engine
