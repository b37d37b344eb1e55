/*
 * Runs script calls on one particle system object that the caller has already looked up. Each
 * operation passes the object through Need, which either yields a CParticleSystem or raises a
 * script error, and then calls a method of the system or hands one of its properties to
 * CScriptProperty. The int returned is the number of results left on the Lua stack. iIndex is the
 * stack position just before the operation's own arguments, so the same code can serve libraries
 * that put a different number of arguments in front. Nothing is kept between calls.
 */
#include "script/ParticleSystemLibImpl.h"

#include <string>

#include <lua.hpp>

#include "core/Registry.h"
#include "particles/ParticleSystem.h"
#include "script/ScriptArgs.h"
#include "script/ScriptProperty.h"

namespace Engine
{

namespace
{

// The object may be null: dynamic_cast of null gives null, so a missing object and an object of
// another type end in the same error. iOperation is the bare function name and the class is put in
// front here, so "setTint" is reported as "Engine::CParticleSystemLibImpl::setTint".
CParticleSystem& Need(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    auto* system = dynamic_cast<CParticleSystem*>(iObject);
    // Fail must not return, because the dereference below relies on a non-null system.
    if (!system)
        CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CParticleSystemLibImpl::") + iOperation).c_str(),
                          "Particle system not found");
    return *system;
}

// Gives back the result count together with the push, so a getter can end in a single return.
int Push(lua_State* L, bool iValue)
{
    lua_pushboolean(L, iValue);
    return 1;
}

} // namespace

// The last parameter is unnamed because nothing past the object is read; it stays in the signature
// so that all operations of this kind can be called alike.
int CParticleSystemLibImpl::start(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    Need(iLibrary, iObject, L, "start").Start();
    return 0;
}

int CParticleSystemLibImpl::stop(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    Need(iLibrary, iObject, L, "stop").Stop();
    return 0;
}

int CParticleSystemLibImpl::isPlaying(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "isPlaying").IsPlaying());
}

int CParticleSystemLibImpl::getInterrupt(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getInterrupt").IsInterrupted());
}

int CParticleSystemLibImpl::setInterrupt(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    // With the object's ID at position 1, iIndex is 1 and the flag is read from position 2; false
    // is the fallback.
    Need(iLibrary, iObject, L, "setInterrupt").SetInterrupt(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

// Red, green and blue are pushed in that order and reach the script as three results. The alpha is
// not among them, which matches setTint, where it can't be given.
int CParticleSystemLibImpl::getTint(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    const CRGBA& tint = Need(iLibrary, iObject, L, "getTint").mTint.GetValue();
    for (uint8_t channel : {tint.r, tint.g, tint.b})
        lua_pushinteger(L, channel);
    return 3;
}

// Replaces the colour and carries the old alpha over. With iIndex 1, red, green and blue come from
// positions 2, 3 and 4.
int CParticleSystemLibImpl::setTint(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CParticleSystem& system = Need(iLibrary, iObject, L, "setTint");
    const CRGBA& tint = system.mTint.GetValue();
    // The current channels serve as fallbacks for ByteOr, so the old tint has to be read first.
    // The new colour is complete before SetValue runs, so the reference to the old one is no
    // longer needed by then.
    system.mTint.SetValue(CRGBA(CScriptArgs::ByteOr(L, iIndex + 1, tint.r),
                                CScriptArgs::ByteOr(L, iIndex + 2, tint.g),
                                CScriptArgs::ByteOr(L, iIndex + 3, tint.b), tint.a));
    return 0;
}

// Two objects are involved: iObject, whose absence is an error, and the space object, whose
// absence is not. The second is looked up in iRegistry, which the caller chooses.
int CParticleSystemLibImpl::setSpace(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                                     CRegistry& iRegistry)
{
    // The target is checked before the space ID is read, so a wrong target raises its error
    // whatever the second argument holds.
    CParticleSystem& system = Need(iLibrary, iObject, L, "setSpace");
    CGameObject* space =
        iRegistry.FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, iIndex + 1)));
    // An ID that finds nothing arrives here as null and is passed on, which is how a script puts
    // the particles back in the world.
    system.SetSpacePath(space);
    return 0;
}

// Pattern of the property getters below: Need supplies the system, the member pointer selects the
// property, and the count returned by CScriptProperty::Get goes straight back as the result count.
// A new getter must name itself correctly in the string, since that text appears in the error.
int CParticleSystemLibImpl::getUseRandomDelay(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getUseRandomDelay"),
                                &CParticleSystem::mUseRandomDelay);
}

// Pattern of the property setters below: the value is read from iIndex + 1, so from position 2
// when the object's ID is at 1. Need is evaluated before Set is entered, so a wrong target fails
// before the property is touched.
int CParticleSystemLibImpl::setUseRandomDelay(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setUseRandomDelay"),
                                &CParticleSystem::mUseRandomDelay);
}

int CParticleSystemLibImpl::getRandomDelayMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getRandomDelayMin"),
                                &CParticleSystem::mRandomDelayMin);
}

// Hands over this bound alone; mRandomDelayMax is neither read nor compared here, so a script
// changing the range makes two calls.
int CParticleSystemLibImpl::setRandomDelayMin(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setRandomDelayMin"),
                                &CParticleSystem::mRandomDelayMin);
}

int CParticleSystemLibImpl::getRandomDelayMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getRandomDelayMax"),
                                &CParticleSystem::mRandomDelayMax);
}

int CParticleSystemLibImpl::setRandomDelayMax(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setRandomDelayMax"),
                                &CParticleSystem::mRandomDelayMax);
}

int CParticleSystemLibImpl::getSpacePath(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getSpacePath"), &CParticleSystem::mSpacePath);
}

// Takes the value of the property itself, whereas setSpace takes an object ID and leaves it to
// SetSpacePath to set the space. Both concern the same setting, so the later call counts.
int CParticleSystemLibImpl::setSpacePath(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setSpacePath"),
                                &CParticleSystem::mSpacePath);
}

// Despite the name, the result is the mParticleSystem property of the object, not the object or
// its ID.
int CParticleSystemLibImpl::getParticleSystem(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getParticleSystem"),
                                &CParticleSystem::mParticleSystem);
}

int CParticleSystemLibImpl::setParticleSystem(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setParticleSystem"),
                                &CParticleSystem::mParticleSystem);
}

int CParticleSystemLibImpl::getEmitter(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getEmitter"), &CParticleSystem::mEmitter);
}

int CParticleSystemLibImpl::setEmitter(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setEmitter"),
                                &CParticleSystem::mEmitter);
}

int CParticleSystemLibImpl::getEmitterScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getEmitterScale"),
                                &CParticleSystem::mEmitterScale);
}

int CParticleSystemLibImpl::setEmitterScale(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                            int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setEmitterScale"),
                                &CParticleSystem::mEmitterScale);
}

int CParticleSystemLibImpl::getMoveParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                                     int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getMoveParticlesTogether"),
                                &CParticleSystem::mMoveParticlesTogether);
}

// Moving and rotating together are two separate properties; this one leaves
// mRotateParticlesTogether to its own setter.
int CParticleSystemLibImpl::setMoveParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                                     int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setMoveParticlesTogether"),
                                &CParticleSystem::mMoveParticlesTogether);
}

int CParticleSystemLibImpl::getRotateParticlesTogether(const char* iLibrary, CGameObject* iObject,
                                                       lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getRotateParticlesTogether"),
                                &CParticleSystem::mRotateParticlesTogether);
}

int CParticleSystemLibImpl::setRotateParticlesTogether(const char* iLibrary, CGameObject* iObject,
                                                       lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setRotateParticlesTogether"),
                                &CParticleSystem::mRotateParticlesTogether);
}

int CParticleSystemLibImpl::getProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getProgress"), &CParticleSystem::mProgress);
}

// Only the property is written here; neither Start nor Stop is called, so playing is controlled
// through those operations.
int CParticleSystemLibImpl::setProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setProgress"),
                                &CParticleSystem::mProgress);
}

int CParticleSystemLibImpl::getInterval1(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getInterval1"), &CParticleSystem::mInterval1);
}

int CParticleSystemLibImpl::setInterval1(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setInterval1"),
                                &CParticleSystem::mInterval1);
}

int CParticleSystemLibImpl::getInterval2(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getInterval2"), &CParticleSystem::mInterval2);
}

// The two intervals are set one at a time, and mInterval1 is not consulted here.
int CParticleSystemLibImpl::setInterval2(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setInterval2"),
                                &CParticleSystem::mInterval2);
}

int CParticleSystemLibImpl::getRandom(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getRandom"), &CParticleSystem::mRandom);
}

int CParticleSystemLibImpl::setRandom(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setRandom"),
                                &CParticleSystem::mRandom);
}

// The script name and the member differ: "LoopMode" in scripts is mLoop in the system, here and in
// the setter.
int CParticleSystemLibImpl::getLoopMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getLoopMode"), &CParticleSystem::mLoop);
}

int CParticleSystemLibImpl::setLoopMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setLoopMode"),
                                &CParticleSystem::mLoop);
}

int CParticleSystemLibImpl::getColorMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getColorMode"), &CParticleSystem::mColorMode);
}

// The mode is handed over by itself; the colour goes through setTint and its strength through
// setTintStrength.
int CParticleSystemLibImpl::setColorMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setColorMode"),
                                &CParticleSystem::mColorMode);
}

int CParticleSystemLibImpl::getTintStrength(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return CScriptProperty::Get(L, Need(iLibrary, iObject, L, "getTintStrength"),
                                &CParticleSystem::mTintStrength);
}

// The strength is a property apart from mTint, so setTint doesn't write it and the alpha that
// setTint preserves is not this value.
int CParticleSystemLibImpl::setTintStrength(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                            int iIndex)
{
    return CScriptProperty::Set(L, iIndex + 1, Need(iLibrary, iObject, L, "setTintStrength"),
                                &CParticleSystem::mTintStrength);
}

} // namespace Engine
