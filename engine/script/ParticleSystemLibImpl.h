#pragma once
// The particle system operations that `particleSystem`, `gui` and the layout windows' item libraries share:
// playing, interrupting, and every property of the particle system object by its script name. A target
// that is not a particle system is "Particle system not found".

struct lua_State;

namespace Engine
{

class CGameObject;
class CRegistry;

class CParticleSystemLibImpl
{
public:
    // start (id), stop (id): on_start / on_stop run; isPlaying (id).
    static int start(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int stop(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int isPlaying(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getInterrupt (id): an emitter exists and is interrupted; setInterrupt (id, flag).
    static int getInterrupt(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setInterrupt(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // getTint (id) -> r, g, b; setTint (id, r, g, b).
    static int getTint(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTint(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    // setSpace (id, objectId): the particles live in the space of that object, an ancestor of the
    // system; any other object, or none, leaves them in the world.
    static int setSpace(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex,
                        CRegistry& iRegistry);

    // The properties by name: each getter returns the value, each setter takes it as its one argument.
    static int getUseRandomDelay(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setUseRandomDelay(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getRandomDelayMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setRandomDelayMin(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getRandomDelayMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setRandomDelayMax(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getSpacePath(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setSpacePath(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getParticleSystem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setParticleSystem(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getEmitter(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setEmitter(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getEmitterScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setEmitterScale(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getMoveParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setMoveParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getRotateParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                          int iIndex);
    static int setRotateParticlesTogether(const char* iLibrary, CGameObject* iObject, lua_State* L,
                                          int iIndex);
    static int getProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setProgress(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getInterval1(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setInterval1(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getInterval2(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setInterval2(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getRandom(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setRandom(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getLoopMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setLoopMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getColorMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setColorMode(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int getTintStrength(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
    static int setTintStrength(const char* iLibrary, CGameObject* iObject, lua_State* L, int iIndex);
};

} // namespace Engine
