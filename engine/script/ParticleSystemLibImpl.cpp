#include "script/ParticleSystemLibImpl.h"

#include <string>

#include <lua.hpp>

#include "core/Registry.h"
#include "particles/ParticleSystem.h"
#include "script/ScriptArgs.h"

namespace Engine
{

namespace
{

CParticleSystem& Need(const char* iLibrary, CGameObject* iObject, lua_State* L, const char* iOperation)
{
    auto* system = dynamic_cast<CParticleSystem*>(iObject);
    if (!system)
        CScriptArgs::Fail(L, iLibrary, (std::string("Engine::CParticleSystemLibImpl::") + iOperation).c_str(),
                          "Particle system not found");
    return *system;
}

int Push(lua_State* L, bool iValue)
{
    lua_pushboolean(L, iValue);
    return 1;
}

int Push(lua_State* L, float iValue)
{
    lua_pushnumber(L, iValue);
    return 1;
}

int Push(lua_State* L, int32_t iValue)
{
    lua_pushinteger(L, iValue);
    return 1;
}

int Push(lua_State* L, const std::string& iValue)
{
    return CScriptArgs::PushText(L, iValue);
}

// A value of the property's type; anything else leaves the property as it is.
bool Read(lua_State* L, int iIndex, bool iCurrent)
{
    return CScriptArgs::BoolOr(L, iIndex, iCurrent);
}

float Read(lua_State* L, int iIndex, float iCurrent)
{
    return CScriptArgs::FloatOr(L, iIndex, iCurrent);
}

int32_t Read(lua_State* L, int iIndex, int32_t iCurrent)
{
    return CScriptArgs::IntOr(L, iIndex, iCurrent);
}

std::string Read(lua_State* L, int iIndex, const std::string& iCurrent)
{
    return CScriptArgs::TextOr(L, iIndex, iCurrent);
}

} // namespace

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
    Need(iLibrary, iObject, L, "setInterrupt").SetInterrupt(CScriptArgs::BoolOr(L, iIndex + 1, false));
    return 0;
}

int CParticleSystemLibImpl::getTint(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    const CRGBA& tint = Need(iLibrary, iObject, L, "getTint").mTint.GetValue();
    for (uint8_t channel : {tint.r, tint.g, tint.b})
        lua_pushinteger(L, channel);
    return 3;
}

int CParticleSystemLibImpl::setTint(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CParticleSystem& system = Need(iLibrary, iObject, L, "setTint");
    const CRGBA& tint = system.mTint.GetValue();
    system.mTint.SetValue(CRGBA(CScriptArgs::ByteOr(L, iIndex + 1, tint.r),
                                CScriptArgs::ByteOr(L, iIndex + 2, tint.g),
                                CScriptArgs::ByteOr(L, iIndex + 3, tint.b), tint.a));
    return 0;
}

int CParticleSystemLibImpl::setSpace(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                                     CRegistry& iRegistry)
{
    CParticleSystem& system = Need(iLibrary, iObject, L, "setSpace");
    CGameObject* space =
        iRegistry.FindById<CGameObject>(static_cast<int32_t>(CScriptArgs::ReadId(L, iIndex + 1)));
    system.SetSpacePath(space);
    return 0;
}

int CParticleSystemLibImpl::getUseRandomDelay(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getUseRandomDelay").mUseRandomDelay.GetValue());
}

int CParticleSystemLibImpl::setUseRandomDelay(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    CSimpleProperty<bool>& property = Need(iLibrary, iObject, L, "setUseRandomDelay").mUseRandomDelay;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getRandomDelayMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getRandomDelayMin").mRandomDelayMin.GetValue());
}

int CParticleSystemLibImpl::setRandomDelayMin(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    CSimpleProperty<float>& property = Need(iLibrary, iObject, L, "setRandomDelayMin").mRandomDelayMin;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getRandomDelayMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getRandomDelayMax").mRandomDelayMax.GetValue());
}

int CParticleSystemLibImpl::setRandomDelayMax(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    CSimpleProperty<float>& property = Need(iLibrary, iObject, L, "setRandomDelayMax").mRandomDelayMax;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getSpacePath(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getSpacePath").mSpacePath.GetValue());
}

int CParticleSystemLibImpl::setSpacePath(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<std::string>& property = Need(iLibrary, iObject, L, "setSpacePath").mSpacePath;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getParticleSystem(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getParticleSystem").mParticleSystem.GetValue());
}

int CParticleSystemLibImpl::setParticleSystem(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                              int iIndex)
{
    CSimpleProperty<std::string>& property = Need(iLibrary, iObject, L, "setParticleSystem").mParticleSystem;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getEmitter(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getEmitter").mEmitter.GetValue());
}

int CParticleSystemLibImpl::setEmitter(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<std::string>& property = Need(iLibrary, iObject, L, "setEmitter").mEmitter;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getEmitterScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getEmitterScale").mEmitterScale.GetValue());
}

int CParticleSystemLibImpl::setEmitterScale(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                            int iIndex)
{
    CSimpleProperty<float>& property = Need(iLibrary, iObject, L, "setEmitterScale").mEmitterScale;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getMoveParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                                     int)
{
    return Push(L, Need(iLibrary, iObject, L, "getMoveParticlesTogether").mMoveParticlesTogether.GetValue());
}

int CParticleSystemLibImpl::setMoveParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                                     int iIndex)
{
    CSimpleProperty<bool>& property =
        Need(iLibrary, iObject, L, "setMoveParticlesTogether").mMoveParticlesTogether;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getRotateParticlesTogether(const char* iLibrary, CGameObject* iObject,
                                                       lua_State* L, int)
{
    return Push(L,
                Need(iLibrary, iObject, L, "getRotateParticlesTogether").mRotateParticlesTogether.GetValue());
}

int CParticleSystemLibImpl::setRotateParticlesTogether(const char* iLibrary, CGameObject* iObject,
                                                       lua_State* L, int iIndex)
{
    CSimpleProperty<bool>& property =
        Need(iLibrary, iObject, L, "setRotateParticlesTogether").mRotateParticlesTogether;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getProgress").mProgress.GetValue());
}

int CParticleSystemLibImpl::setProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<float>& property = Need(iLibrary, iObject, L, "setProgress").mProgress;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getInterval1(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getInterval1").mInterval1.GetValue());
}

int CParticleSystemLibImpl::setInterval1(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<float>& property = Need(iLibrary, iObject, L, "setInterval1").mInterval1;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getInterval2(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getInterval2").mInterval2.GetValue());
}

int CParticleSystemLibImpl::setInterval2(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<float>& property = Need(iLibrary, iObject, L, "setInterval2").mInterval2;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getRandom(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getRandom").mRandom.GetValue());
}

int CParticleSystemLibImpl::setRandom(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<bool>& property = Need(iLibrary, iObject, L, "setRandom").mRandom;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getLoopMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getLoopMode").mLoop.GetValue());
}

int CParticleSystemLibImpl::setLoopMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<int32_t>& property = Need(iLibrary, iObject, L, "setLoopMode").mLoop;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getColorMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getColorMode").mColorMode.GetValue());
}

int CParticleSystemLibImpl::setColorMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex)
{
    CSimpleProperty<int32_t>& property = Need(iLibrary, iObject, L, "setColorMode").mColorMode;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

int CParticleSystemLibImpl::getTintStrength(const char* iLibrary, CGameObject* iObject, lua_State* L, int)
{
    return Push(L, Need(iLibrary, iObject, L, "getTintStrength").mTintStrength.GetValue());
}

int CParticleSystemLibImpl::setTintStrength(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                            int iIndex)
{
    CSimpleProperty<float>& property = Need(iLibrary, iObject, L, "setTintStrength").mTintStrength;
    property.SetValue(Read(L, iIndex + 1, property.GetValue()));
    return 0;
}

} // namespace Engine
