/*
 * Carries out the object operations scripts call, on a target that the calling library has already
 * looked up. An operation gets the library's name for its messages, the target or null, the Lua
 * state and, where it takes arguments, the stack index just before its own first one. It first
 * turns a null target into a script error through Need, then reads its arguments, calls the object
 * and returns the number of values it left on the stack. Operations that involve a second object
 * also get the registry, where NeedOther finds it by ID. Angles are degrees on the script side and
 * radians inside the engine.
 */
#include "script/ObjectLibImpl.h"

#include <cmath>
#include <string>
#include <vector>

#include <lua.hpp>

#include "animation/Animation.h"
#include "animation/AnimationMan.h"
#include "animation/AnimationSet.h"
#include "animation/AttachedAnimations.h"
#include "core/Registry.h"
#include "platform/TextConversion.h"
#include "render/Renderer.h"
#include "scene/BezierSplineObject.h"
#include "scene/Camera.h"
#include "scene/CollisionGeometry.h"
#include "scene/GameObject.h"
#include "scene/GameObjectFactory.h"
#include "scene/ObjectCollision.h"
#include "script/ScriptArgs.h"
#include "script/TemporaryAnimation.h"

namespace Engine
{

namespace
{

// Ends the running operation with a script error and does not come back, so callers may use a
// checked pointer right after it without an else branch.
[[noreturn]] void Fail(lua_State* L, const char* iLibrary, const char* iOperation, const std::string& iReason)
{
    // The prefix makes "link" read as "Engine::CObjectLibImpl::link" in the message. The joined
    // text is a temporary that lives until the whole call has ended, so the pointer from c_str()
    // stays valid for Fail.
    CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CObjectLibImpl::") + iOperation).c_str(), iReason);
}

// Lets the library pass on the result of its lookup unchecked: null becomes an error that names
// both the library and the operation. The script operations below start with it, so past this call
// the target is known to exist.
CGameObject& Need(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    if (!iObject)
        Fail(L, iLibrary, iOperation, "object not found");
    return *iObject;
}

// The counterpart of Need for an object named by an argument. The ID is looked up as a CGameObject
// in the registry the library supplied, and the caller chooses the reason, so that the message can
// say which of the two objects was missing.
CGameObject& NeedOther(const char* iLibrary, lua_State* L, int iArgument, CRegistry& iRegistry,
                       const char* iOperation, const char* iReason)
{
    auto* other = iRegistry.FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, iArgument)));
    if (!other)
        Fail(L, iLibrary, iOperation, iReason);
    return *other;
}

// Null both without a renderer and with a renderer that has no camera. Callers must test the
// result before they convert screen coordinates.
CCamera* CurrentCamera()
{
    CRenderer* renderer = CRenderer::Instance();
    return renderer ? renderer->GetCamera() : nullptr;
}

} // namespace

bool CObjectLibImpl::SegmentsCross(const CVector2& iA0, const CVector2& iA1, const CVector2& iB0,
                                   const CVector2& iB1)
{
    // The qualification is needed: inside this member the bare name would find the member itself
    // and call it without end, instead of the free function of the namespace.
    return Engine::SegmentsCross(iA0, iA1, iB0, iB1);
}

int CObjectLibImpl::getType(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushnumber(L, Need(iLibrary, iObject, L, "getType").GetKind());
    return 1;
}

// The target is tested before the mask, so a call with both wrong reports the missing object.
int CObjectLibImpl::checkClass(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "checkClass");
    int32_t mask = 0;
    // As a bit mask -1 has every bit set and so would pick out no particular class. It is refused
    // with the same message as an argument that cannot be read as an integer.
    if (!CScriptArgs::ReadInt(L, iIndex + 1, mask) || mask == -1)
        Fail(L, iLibrary, "checkClass", "invalid object class");
    // The cast keeps the bit pattern, so a mask that uses the top bit arrives negative and still
    // tests the right bit: -2147483648 becomes 0x80000000.
    lua_pushboolean(L, object.IsOfClass(static_cast<uint32_t>(mask)));
    return 1;
}

int CObjectLibImpl::getName(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushText(L, Need(iLibrary, iObject, L, "getName").GetName());
}

// The position is the one relative to the parent; getWorldPosition gives the one with the parents'
// transforms applied.
int CObjectLibImpl::getPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushPair(L, Need(iLibrary, iObject, L, "getPosition").GetPosition());
}

int CObjectLibImpl::setPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // CObjectLib::SetPositionDirect makes the same SetPosition call for plain objects without
    // children. Keep the two alike, since a script cannot tell which of them served its call.
    Need(iLibrary, iObject, L, "setPosition").SetPosition(CScriptArgs::PointOr(L, iIndex + 1));
    return 0;
}

int CObjectLibImpl::getWorldPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    CGameObject& object = Need(iLibrary, iObject, L, "getWorldPosition");
    // The position is held in the parent's space, so the parent's matrix carries it into the
    // world; the object's own matrix would count the position twice. Under a parent that is only
    // shifted by (100, 50), an object at (10, 5) gives (110, 55).
    return CScriptArgs::PushPair(L, object.GetParentWorldMatrix().Transform(object.GetPosition()));
}

int CObjectLibImpl::setWorldPosition(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "setWorldPosition");
    // A copy, because Invert works in place and the parent's own matrix must stay as it is.
    CMatrix3 inverse = object.GetParentWorldMatrix();
    // Under a collapsed parent every position lands on the same point: there is no answer to give.
    if (!inverse.Invert())
        Fail(L, iLibrary, "setWorldPosition", "parent transform cannot be inverted");
    // The reverse of getWorldPosition: with a parent shifted by (100, 50), the world point (110,
    // 55) is stored as (10, 5). The matrix holds the inverse only after the check above has
    // passed.
    object.mPosition.SetValue(inverse.Transform(CScriptArgs::PointOr(L, iIndex + 1)));
    return 0;
}

int CObjectLibImpl::getAngle(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    // Dividing by the factor that setAngle multiplies by turns radians back into degrees, so about
    // 1.5708 is given back as 90. The trip through float may leave a small rounding difference.
    lua_pushnumber(L, Need(iLibrary, iObject, L, "getAngle").GetAngle() / kDegreesToRadians);
    return 1;
}

int CObjectLibImpl::setAngle(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "setAngle");
    // The fallback is 0 degrees. A value of 90 is stored as about 1.5708, and anything else that
    // writes mAngle must use radians too.
    object.mAngle.SetValue(CScriptArgs::FloatOr(L, iIndex + 1, 0.0f) * kDegreesToRadians);
    return 0;
}

int CObjectLibImpl::getScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushPair(L, Need(iLibrary, iObject, L, "getScale").GetScale());
}

int CObjectLibImpl::setScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // The point takes two arguments, one for each axis, so a script that wants an even scale has
    // to give the number twice.
    Need(iLibrary, iObject, L, "setScale").mScale.SetValue(CScriptArgs::PointOr(L, iIndex + 1));
    return 0;
}

int CObjectLibImpl::getSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushPair(L, Need(iLibrary, iObject, L, "getSize").GetSize());
}

int CObjectLibImpl::setSize(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    Need(iLibrary, iObject, L, "setSize").mSize.SetValue(CScriptArgs::PointOr(L, iIndex + 1));
    return 0;
}

int CObjectLibImpl::getPivot(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushPair(L, Need(iLibrary, iObject, L, "getPivot").GetPivot());
}

int CObjectLibImpl::setPivot(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    Need(iLibrary, iObject, L, "setPivot").mPivot.SetValue(CScriptArgs::PointOr(L, iIndex + 1));
    return 0;
}

int CObjectLibImpl::getVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushboolean(L, Need(iLibrary, iObject, L, "getVisible").IsVisible());
    return 1;
}

int CObjectLibImpl::setVisible(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // The fallback is false, so a call that names no usable flag hides the object.
    Need(iLibrary, iObject, L, "setVisible").mVisible.SetValue(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

int CObjectLibImpl::getNearThanParent(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushboolean(L, Need(iLibrary, iObject, L, "getNearThanParent").IsNearThanParent());
    return 1;
}

int CObjectLibImpl::setNearThanParent(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "setNearThanParent");
    object.mNearThanParent.SetValue(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

// The object's own boundary setting decides the test: with a box boundary its box answers,
// otherwise ContainsPoint does. Scripts that want the box whatever the setting call
// containsPointInBox.
int CObjectLibImpl::containsPoint(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "containsPoint");
    CVector2 point = CScriptArgs::PointOr(L, iIndex + 1);
    lua_pushboolean(L,
                    object.IsBoxBoundary() ? object.ContainsPointInBox(point) : object.ContainsPoint(point));
    return 1;
}

int CObjectLibImpl::containsPointInBox(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    lua_pushboolean(L, Need(iLibrary, iObject, L, "containsPointInBox")
                           .ContainsPointInBox(CScriptArgs::PointOr(L, iIndex + 1)));
    return 1;
}

// Both questions go to the objects' collision shapes, which settle them by the kinds of the two shapes.
int CObjectLibImpl::containsObject(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                                   CRegistry& iRegistry)
{
    CGameObject& object = Need(iLibrary, iObject, L, "containsObject");
    CGameObject& other =
        NeedOther(iLibrary, L, iIndex + 1, iRegistry, "containsObject", "other object not found");
    // The direction matters: the argument's shape is asked whether it lies inside the target's
    // shape. Swapping the two would answer whether the target lies inside the argument.
    lua_pushboolean(L, other.GetCollision().IsInside(object.GetCollision()));
    return 1;
}

int CObjectLibImpl::intersectsObject(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                                     CRegistry& iRegistry)
{
    CGameObject& object = Need(iLibrary, iObject, L, "intersectsObject");
    CGameObject& other =
        NeedOther(iLibrary, L, iIndex + 1, iRegistry, "intersectsObject", "other object not found");
    lua_pushboolean(L, other.GetCollision().Intersects(object.GetCollision()));
    return 1;
}

// The target becomes the child and the object named by the argument becomes its parent, not the
// other way round.
int CObjectLibImpl::link(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                         CRegistry& iRegistry)
{
    CGameObject& object = Need(iLibrary, iObject, L, "link");
    CGameObject& parent = NeedOther(iLibrary, L, iIndex + 1, iRegistry, "link", "object not found");
    // Whether the link was made goes back as a boolean. A refusal raises no error, so a script
    // that depends on the link has to look at the result.
    lua_pushboolean(L, parent.AttachKeepingWorld(&object));
    return 1;
}

int CObjectLibImpl::bringToFront(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    Need(iLibrary, iObject, L, "bringToFront").BringToFront();
    return 0;
}

int CObjectLibImpl::sendToBack(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    Need(iLibrary, iObject, L, "sendToBack").SendToBack();
    return 0;
}

int CObjectLibImpl::setDepth(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                             CRegistry& iRegistry)
{
    CGameObject& object = Need(iLibrary, iObject, L, "setDepth");
    // A wrong ID would otherwise read as "no object" and quietly move this one to the front.
    CGameObject& other = NeedOther(iLibrary, L, iIndex + 1, iRegistry, "setDepth", "other object not found");
    object.SetDepth(&other);
    return 0;
}

// An object without a parent raises an error instead of returning an empty ID, so scripts cannot
// use this quietly to ask whether an object is a root.
int CObjectLibImpl::getParentID(const char* iLibrary, CGameObject* iObject, lua_State* L, int,
                                CRegistry& iRegistry)
{
    CGameObject* parent = Need(iLibrary, iObject, L, "getParentID").GetParent();
    if (!parent)
        Fail(L, iLibrary, "getParentID", "parent not found");
    // The parent is looked up again by its path, so the ID returned is one this library's registry
    // knows. A parent that is not registered there, or has no ID yet, is reported separately from
    // a missing parent.
    CRegistryObject* registered = iRegistry.FindByName(parent->GetPath());
    if (!registered || registered->GetId() == CRegistryObject::kNoId)
        Fail(L, iLibrary, "getParentID", "parent ID not found");
    CScriptArgs::PushId(L, registered->GetId());
    return 1;
}

int CObjectLibImpl::getChildID(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "getChildID");
    // Only the children container of this object is searched, by name; the fallback is an empty
    // name. A child that is not found is an error, unlike a missing animation in
    // getAnimationByName.
    CGameObject* child = object.GetChildren().FindByName(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    if (!child)
        Fail(L, iLibrary, "getChildID", "child not found");
    CScriptArgs::PushId(L, child->GetId());
    return 1;
}

// Returns one table of IDs in the order the children container keeps. An object without children
// gives an empty table, not nil.
int CObjectLibImpl::getChilds(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    CGameObject& object = Need(iLibrary, iObject, L, "getChilds");
    const auto& children = object.GetChildren().GetOrder();
    // The size is only a hint that reserves the array part up front; the loop would fill the table
    // correctly without it.
    lua_createtable(L, static_cast<int>(children.size()), 0);
    int key = 0;
    for (CGameObject* child : children)
    {
        CScriptArgs::PushId(L, child->GetId());
        // With the ID on top, the table is at -2. The call pops the ID, which leaves the table on
        // top for the next round and, in the end, as the result. The key is raised before use
        // because Lua arrays start at 1: three children get the keys 1, 2 and 3.
        lua_rawseti(L, -2, ++key);
    }
    return 1;
}

int CObjectLibImpl::getPath(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptArgs::PushText(L, Need(iLibrary, iObject, L, "getPath").GetPath());
}

int CObjectLibImpl::getClickAlways(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushboolean(L, Need(iLibrary, iObject, L, "getClickAlways").IsClickAlways());
    return 1;
}

int CObjectLibImpl::setClickAlways(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "setClickAlways");
    object.mClickAlways.SetValue(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

// Defines a getter and a setter for one text property. The function names are also turned into
// strings for the error messages, so a renamed operation cannot report its old name. The setter's
// fallback is empty text, which replaces the earlier value.
#define QM_TEXT_PROPERTY(GETTER, SETTER, MEMBER)                                                             \
    int CObjectLibImpl::GETTER(const char* iLibrary, CGameObject* iObject, lua_State* L, int)                \
    {                                                                                                        \
        return CScriptArgs::PushText(L, Need(iLibrary, iObject, L, #GETTER).MEMBER.GetValue());              \
    }                                                                                                        \
    int CObjectLibImpl::SETTER(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)         \
    {                                                                                                        \
        CGameObject& object = Need(iLibrary, iObject, L, #SETTER);                                           \
        object.MEMBER.SetValue(CScriptArgs::TextOr(L, iIndex + 1, std::string()));                           \
        return 0;                                                                                            \
    }

// Each use defines two members of CObjectLibImpl, so both names must be declared in the class, and
// the third argument must be a property of CGameObject whose value is narrow text. The wide hint
// text does not fit and has its own pair below.
QM_TEXT_PROPERTY(getOnClick, setOnClick, mOnClick)
QM_TEXT_PROPERTY(getOnRightClick, setOnRightClick, mOnRightClick)
QM_TEXT_PROPERTY(getOnMouseDown, setOnMouseDown, mOnMouseDown)
QM_TEXT_PROPERTY(getOnMouseUp, setOnMouseUp, mOnMouseUp)
QM_TEXT_PROPERTY(getOnMouseEnter, setOnMouseEnter, mOnMouseEnter)
QM_TEXT_PROPERTY(getOnMouseLeave, setOnMouseLeave, mOnMouseLeave)
QM_TEXT_PROPERTY(getOnUpdate, setOnUpdate, mOnUpdate)
QM_TEXT_PROPERTY(getHintTextID, setHintTextID, mHintTextId)
QM_TEXT_PROPERTY(getCursor, setCursor, mCursorName)

#undef QM_TEXT_PROPERTY

int CObjectLibImpl::isLuaHandlersEnabled(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushboolean(L, Need(iLibrary, iObject, L, "isLuaHandlersEnabled").AreLuaHandlersEnabled());
    return 1;
}

int CObjectLibImpl::setLuaHandlersEnabled(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                          int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "setLuaHandlersEnabled");
    // The fallback is true here, unlike the other flags set in this file: a call that gives only
    // the object switches its handlers on.
    object.mLuaHandlersEnabled.SetValue(CScriptArgs::BoolOr(L, iIndex + 1, true));
    return 0;
}

int CObjectLibImpl::preloadResources(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    Need(iLibrary, iObject, L, "preloadResources")
        .PreloadResources(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

int CObjectLibImpl::getHintText(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    // The property holds wide text while Lua strings are bytes, so it is narrowed on the way out
    // and widened again in setHintText. Both directions must use matching conversions, or text
    // read and set back would change.
    return CScriptArgs::PushText(
        L, ToNarrow(Need(iLibrary, iObject, L, "getHintText").mHintTextProperty.GetValue()));
}

int CObjectLibImpl::setHintText(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "setHintText");
    object.mHintTextProperty.SetValue(ToWide(CScriptArgs::TextOr(L, iIndex + 1, std::string())));
    return 0;
}

int CObjectLibImpl::getAnimationByName(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "getAnimationByName");
    CAnimation* animation =
        object.GetAnimations().FindByName(CScriptArgs::TextOr(L, iIndex + 1, std::string()));
    // A name that is not found gives kNoId instead of an error, so scripts can use this to ask
    // whether an animation exists.
    CScriptArgs::PushId(L, animation ? animation->GetId() : CRegistryObject::kNoId);
    return 1;
}

int CObjectLibImpl::playGlobalAnimation(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "playGlobalAnimation");
    CAnimationMan* manager = CAnimationMan::Instance();
    // The name is read only when there is a manager. Without one the result is null as well, and
    // the script gets the same error as for an unknown animation.
    CAnimation* animation =
        manager ? manager->PlayGlobal(&object, CScriptArgs::TextOr(L, iIndex + 1, std::string())) : nullptr;
    if (!animation)
        Fail(L, iLibrary, "playGlobalAnimation", "animation not found");
    // The ID is the script's handle on the animation just started.
    CScriptArgs::PushId(L, animation->GetId());
    return 1;
}

int CObjectLibImpl::isAnimationPlaying(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    lua_pushboolean(L,
                    Need(iLibrary, iObject, L, "isAnimationPlaying").GetAttachedAnimations().IsAnyPlaying());
    return 1;
}

int CObjectLibImpl::move(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "move");
    // Each point takes two arguments, hence the steps of two. With the object's ID at index 1,
    // move(id, 0, 0, 100, 50, 2) reads (0, 0) from 2 and 3, (100, 50) from 4 and 5, and the last
    // number from 6. The operation's name is written out whole because it does not pass through
    // Fail here, which would add the prefix.
    CTemporaryAnimation::PlayProperty(
        L, iLibrary, "Engine::CObjectLibImpl::move", object, "position", CScriptArgs::PointOr(L, iIndex + 1),
        CScriptArgs::PointOr(L, iIndex + 3), CScriptArgs::FloatOr(L, iIndex + 5, 0.0f));
    return 0;
}

int CObjectLibImpl::rotate(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "rotate");
    // An angle is one number, so the arguments follow each other singly. The "angle" property is
    // in radians, so both angles are converted and the last number is not: rotate(id, 0, 90, 2)
    // passes 0, about 1.5708 and 2.
    CTemporaryAnimation::PlayProperty(L, iLibrary, "Engine::CObjectLibImpl::rotate", object, "angle",
                                      CScriptArgs::FloatOr(L, iIndex + 1, 0.0f) * kDegreesToRadians,
                                      CScriptArgs::FloatOr(L, iIndex + 2, 0.0f) * kDegreesToRadians,
                                      CScriptArgs::FloatOr(L, iIndex + 3, 0.0f));
    return 0;
}

int CObjectLibImpl::scale(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "scale");
    // The arguments lie as in move: two pairs and then one number. The property is picked by its
    // name, which must be one the object offers for animation.
    CTemporaryAnimation::PlayProperty(
        L, iLibrary, "Engine::CObjectLibImpl::scale", object, "scale", CScriptArgs::PointOr(L, iIndex + 1),
        CScriptArgs::PointOr(L, iIndex + 3), CScriptArgs::FloatOr(L, iIndex + 5, 0.0f));
    return 0;
}

int CObjectLibImpl::size(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "size");
    // Same argument layout as move and scale, applied to the "size" property.
    CTemporaryAnimation::PlayProperty(
        L, iLibrary, "Engine::CObjectLibImpl::size", object, "size", CScriptArgs::PointOr(L, iIndex + 1),
        CScriptArgs::PointOr(L, iIndex + 3), CScriptArgs::FloatOr(L, iIndex + 5, 0.0f));
    return 0;
}

int CObjectLibImpl::moveOnPath(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                               CRegistry& iRegistry)
{
    CGameObject& object = Need(iLibrary, iObject, L, "moveOnPath");
    CGameObject& spline = NeedOther(iLibrary, L, iIndex + 1, iRegistry, "moveOnPath", "spline not found");
    // The ID may belong to any kind of object, so the class bit is tested before the static_cast
    // below, which checks nothing itself. Without this test another kind of object would be used
    // as a spline, which is undefined behaviour. The script sees the same reason as for an unknown
    // ID.
    if (!spline.IsOfClass(CBezierSplineObject::kClassBit))
        Fail(L, iLibrary, "moveOnPath", "spline not found");
    // After the spline come a number, a flag, an angle in degrees and another flag, with 0 or
    // false as their fallbacks. Only the angle is converted to radians.
    CTemporaryAnimation::PlayPath(
        L, iLibrary, "Engine::CObjectLibImpl::moveOnPath", object, static_cast<CBezierSplineObject&>(spline),
        CScriptArgs::FloatOr(L, iIndex + 2, 0.0f), CScriptArgs::BoolOr(L, iIndex + 3, false),
        CScriptArgs::FloatOr(L, iIndex + 4, 0.0f) * kDegreesToRadians,
        CScriptArgs::BoolOr(L, iIndex + 5, false));
    return 0;
}

int CObjectLibImpl::abortAllAnimations(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    CAttachedAnimations& attached = Need(iLibrary, iObject, L, "abortAllAnimations").GetAttachedAnimations();
    // An on_stop handler may start or end animations of the object: the list is taken first.
    const std::vector<CAnimation*> running = attached.GetAnimations();
    // Halting one animation may run a handler that ends another one on the list, so each is looked
    // up again just before its turn and skipped if it is no longer attached. If halting A removes
    // B, B is not touched. Animations that a handler starts meanwhile are not on the list and keep
    // running.
    for (CAnimation* animation : running)
        if (attached.Contains(animation))
            animation->Halt();
    return 0;
}

int CObjectLibImpl::worldToLocal(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "worldToLocal");
    CVector2 local;
    // This inverts the object's own transform, where setWorldPosition inverts only the parent's.
    // An object scaled to nothing on an axis has no inverse, and local is used only after the
    // conversion has succeeded.
    if (!object.WorldToLocal(CScriptArgs::PointOr(L, iIndex + 1), local))
        Fail(L, iLibrary, "worldToLocal", "object transform cannot be inverted");
    return CScriptArgs::PushPair(L, local);
}

// Going outwards needs no inverse, so unlike worldToLocal this also has an answer for a collapsed
// object.
int CObjectLibImpl::localToWorld(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptArgs::PushPair(
        L, Need(iLibrary, iObject, L, "localToWorld").LocalToWorld(CScriptArgs::PointOr(L, iIndex + 1)));
}

int CObjectLibImpl::screenToLocal(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "screenToLocal");
    CCamera* camera = CurrentCamera();
    if (!camera)
        Fail(L, iLibrary, "screenToLocal", "camera not available");
    CVector2 local;
    // Two steps in a fixed order: the camera takes the screen point into the world, then the
    // object takes the world point into its own space. Only the second step is checked for failure
    // here.
    if (!object.WorldToLocal(camera->ScreenToWorld(CScriptArgs::PointOr(L, iIndex + 1)), local))
        Fail(L, iLibrary, "screenToLocal", "object transform cannot be inverted");
    return CScriptArgs::PushPair(L, local);
}

int CObjectLibImpl::localToScreen(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CGameObject& object = Need(iLibrary, iObject, L, "localToScreen");
    CCamera* camera = CurrentCamera();
    if (!camera)
        Fail(L, iLibrary, "localToScreen", "camera not available");
    // The steps of screenToLocal in reverse: first out of the object's space into the world, then
    // through the camera to the screen. The camera must therefore be the current one at the time
    // of the call; a result kept by a script goes stale once the camera or the object moves.
    return CScriptArgs::PushPair(
        L, camera->WorldToScreen(object.LocalToWorld(CScriptArgs::PointOr(L, iIndex + 1))));
}

} // namespace Engine
