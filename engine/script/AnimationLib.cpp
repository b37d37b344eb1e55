/*
 * Lets Lua scripts control one animation, named by the ID in argument 1. Most functions go through
 * Need, or through NeedPathProperty for Bezier path settings; both check the argument count, look
 * the animation up in the manager and raise a script error if it is not there. No pointer is kept
 * between calls, so an ID is resolved afresh each time. The integer a function returns is the
 * number of results it left on the Lua stack.
 */
#include "script/AnimationLib.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include <lua.hpp>

#include "animation/Animation.h"
#include "animation/AnimationMan.h"
#include "core/SimpleProperty.h"
#include "script/ObjectLibImpl.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

// Lua's registration stops at the null name, so new entries must go before the last pair.
const luaL_Reg kFunctions[] = {
    {"isValid", &CAnimationLib::isValid},
    {"play", &CAnimationLib::play},
    {"resume", &CAnimationLib::resume},
    {"stop", &CAnimationLib::stop},
    {"setProgress", &CAnimationLib::setProgress},
    {"getProgress", &CAnimationLib::getProgress},
    {"getDuration", &CAnimationLib::getDuration},
    {"setLoop", &CAnimationLib::setLoop},
    {"getLoop", &CAnimationLib::getLoop},
    {"getName", &CAnimationLib::getName},
    {"getFollowDirection", &CAnimationLib::getFollowDirection},
    {"setFollowDirection", &CAnimationLib::setFollowDirection},
    {"getAngleOffset", &CAnimationLib::getAngleOffset},
    {"setAngleOffset", &CAnimationLib::setAngleOffset},
    {nullptr, nullptr},
};

CAnimation* FindAnimation(lua_State* L)
{
    CAnimationMan* manager = CAnimationMan::Instance();
    // A missing manager gives null just as an unknown ID does, so callers handle both alike.
    return manager ? manager->FindById(static_cast<int32_t>(CScriptArgs::ReadId(L, 1))) : nullptr;
}

// Checks the count and finds the animation named by argument 1.
CAnimation& Need(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation)
{
    // The count is checked before argument 1 is read as an ID.
    CScriptArgs::CheckCount(L, iCounts);
    CAnimation* animation = FindAnimation(L);
    if (!animation)
        CScriptArgs::Fail(L, CAnimationLib::kName, iOperation, "animation not found");
    // Reached with a null pointer if Fail ever returned, so this counts on Fail leaving the
    // function.
    return *animation;
}

// The path animation's property of that name. The properties are reached by name, as a saved state or a
// description reaches them.
template <class T>
CSimpleProperty<T>& NeedPathProperty(lua_State* L, std::initializer_list<int> iCounts, const char* iOperation,
                                     const char* iProperty)
{
    CScriptArgs::CheckCount(L, iCounts);
    CAnimation* animation = FindAnimation(L);
    // An unknown ID, an animation of another class and an absent property all end as null and
    // share one error message. The class test comes before the search by name.
    CProperty* property = animation && animation->IsOfClass(CAnimation::ClassBezierPath)
                              ? animation->GetProperties().Find(iProperty)
                              : nullptr;
    // The type must match T before the cast below, which itself checks nothing.
    if (!property || property->GetType() != CPropertyTraits<T>::kType)
        CScriptArgs::Fail(L, CAnimationLib::kName, iOperation, "Bezier path animation not found");
    return static_cast<CSimpleProperty<T>&>(*property);
}

} // namespace

const luaL_Reg* CAnimationLib::GetFunctions()
{
    return kFunctions;
}

int CAnimationLib::isValid(lua_State* L)
{
    CScriptArgs::CheckCount(L, {1});
    // Skips Need, so an unknown ID yields false instead of an error; the argument count is still
    // enforced.
    lua_pushboolean(L, FindAnimation(L) != nullptr);
    return 1;
}

int CAnimationLib::play(lua_State* L)
{
    Need(L, {1}, "Engine::CAnimationLib::play").Play();
    return 0;
}

int CAnimationLib::resume(lua_State* L)
{
    Need(L, {1}, "Engine::CAnimationLib::resume").Resume();
    return 0;
}

int CAnimationLib::stop(lua_State* L)
{
    Need(L, {1}, "Engine::CAnimationLib::stop").Halt();
    return 0;
}

int CAnimationLib::setProgress(lua_State* L)
{
    CAnimation& animation = Need(L, {2}, "Engine::CAnimationLib::setProgress");
    // The value goes to the property without being clamped here; 0 is the fallback.
    animation.mProgress.SetValue(CScriptArgs::FloatOr(L, 2, 0.0f));
    return 0;
}

int CAnimationLib::getProgress(lua_State* L)
{
    lua_pushnumber(L, Need(L, {1}, "Engine::CAnimationLib::getProgress").GetProgress());
    return 1;
}

int CAnimationLib::getDuration(lua_State* L)
{
    lua_pushnumber(L, Need(L, {1}, "Engine::CAnimationLib::getDuration").GetDuration());
    return 1;
}

int CAnimationLib::setLoop(lua_State* L)
{
    CAnimation& animation = Need(L, {2}, "Engine::CAnimationLib::setLoop");
    // Changes only the loop property; it does not start or stop the animation itself.
    animation.mLoop.SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

int CAnimationLib::getLoop(lua_State* L)
{
    lua_pushboolean(L, Need(L, {1}, "Engine::CAnimationLib::getLoop").IsLooping());
    return 1;
}

int CAnimationLib::getName(lua_State* L)
{
    const std::string& name = Need(L, {1}, "Engine::CAnimationLib::getName").GetName();
    // Passing the length keeps names with embedded zero bytes whole, and Lua makes its own copy of
    // the text.
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int CAnimationLib::getFollowDirection(lua_State* L)
{
    const char* const operation = "Engine::CAnimationLib::getFollowDirection";
    // Reads the stored setting, whether or not the animation is playing.
    lua_pushboolean(L, NeedPathProperty<bool>(L, {1}, operation, "follow_direction").GetValue());
    return 1;
}

int CAnimationLib::setFollowDirection(lua_State* L)
{
    const char* const operation = "Engine::CAnimationLib::setFollowDirection";
    NeedPathProperty<bool>(L, {2}, operation, "follow_direction").SetValue(CScriptArgs::BoolOr(L, 2, false));
    return 0;
}

int CAnimationLib::getAngleOffset(lua_State* L)
{
    const char* const operation = "Engine::CAnimationLib::getAngleOffset";
    float radians = NeedPathProperty<float>(L, {1}, operation, "angle_offset").GetValue();
    // The property holds radians while scripts use degrees: a stored 1.5708 comes back as about
    // 90.
    lua_pushnumber(L, radians / CObjectLibImpl::kDegreesToRadians);
    return 1;
}

int CAnimationLib::setAngleOffset(lua_State* L)
{
    const char* const operation = "Engine::CAnimationLib::setAngleOffset";
    CSimpleProperty<float>& offset = NeedPathProperty<float>(L, {2}, operation, "angle_offset");
    // The reverse of getAngleOffset: 90 from the script is stored as about 1.5708. Both must use
    // the same factor, or a value read and written back would drift.
    offset.SetValue(CScriptArgs::FloatOr(L, 2, 0.0f) * CObjectLibImpl::kDegreesToRadians);
    return 0;
}

} // namespace Engine
