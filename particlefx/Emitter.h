// A running emitter: its clock, settings and live particles. A simple emitter emits the particle types of
// its description; a container only moves, times and configures its inner (simple) emitters.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "EmitterDesc.h"
#include "Magic.h"
#include "Random.h"

namespace ParticleFx
{

class CEmitter
{
public:
    explicit CEmitter(std::shared_ptr<const CEmitterDesc> iDesc);
    CEmitter& operator=(const CEmitter&) = delete;

    // A full copy: clock, particles, settings, generator and texture IDs.
    std::unique_ptr<CEmitter> Clone() const;

    const CEmitterDesc& Desc() const { return *mDesc; }
    bool IsContainer() const { return !mInner.empty(); }
    size_t InnerCount() const { return mInner.size(); }
    CEmitter& Inner(size_t iIndex) { return *mInner[iIndex]; }

    size_t TypeCount() const { return mTypes.size(); }
    const CParticleTypeDesc& Type(size_t iType) const { return *mDesc->types[iType]; }
    uint32_t TextureId(size_t iType) const { return mTypes[iType].textureId; }
    void SetTextureId(size_t iType, uint32_t iId) { mTypes[iType].textureId = iId; }
    size_t ParticleCount(size_t iType) const { return mTypes[iType].particles.size(); }
    // How particle iIndex of type iType looks now.
    MAGIC_PARTICLE Particle(size_t iType, size_t iIndex) const;

    // False once finished: stopped, or no emission left and no particle alive.
    bool Update(double iTime);
    void Restart();
    void Stop();
    void SetInterrupt(bool iInterrupt);
    bool IsInterrupted() const { return mState.interrupted; }

    double Duration() const { return mDesc->duration; }
    void SetPosition(double iTime);
    double Position() const { return mState.runTime; }
    void SetInterval1(double iTime);
    double Interval1() const { return mState.interval1; }
    void SetInterval2(double iTime);
    double Interval2() const { return mState.interval2; }

    void SetScale(float iScale);
    float Scale() const { return mState.scale; }
    void SetPositionMode(bool iTogether);
    bool PositionMode() const { return mState.positionMode; }
    void SetDirectionMode(bool iTogether);
    bool DirectionMode() const { return mState.directionMode; }
    void SetRandomMode(bool iRandom);
    bool RandomMode() const { return mState.randomMode; }
    void SetLoopMode(int iMode);
    int LoopMode() const { return mState.loopMode; }
    void SetColorMode(int iMode);
    int ColorMode() const { return mState.colorMode; }
    void SetTint(uint32_t iTint);
    uint32_t Tint() const { return mState.tint; }
    void SetTintStrength(float iStrength);
    float TintStrength() const { return mState.tintStrength; }
    void SetEmitterPosition(float iX, float iY);
    float X() const { return mState.x; }
    float Y() const { return mState.y; }
    void SetEmitterDirection(float iAngle);
    float Direction() const { return mState.direction; }

private:
    struct SParticle
    {
        float x = 0, y = 0;
        float heading = 0; // degrees at birth, before the turn curve
        float angle = 0;   // spin so far
        double age = 0, life = 1;
        uint32_t frame = 0;
    };
    struct STypeState
    {
        std::vector<SParticle> particles;
        uint64_t nextEmission = 0; // index of the next steady emission within the run
        size_t nextBurst = 0;
        uint32_t textureId = 0;
    };
    struct SState
    {
        double runTime = 0;
        bool runDone = false;
        bool interrupted = false;
        bool stopped = false;
        double interval1 = 0, interval2 = 0;
        float x = 0, y = 0, direction = 0, scale = 1;
        bool positionMode = false, directionMode = false, randomMode = false;
        int loopMode = 0, colorMode = 0;
        uint32_t tint = 0xFFFFFF;
        float tintStrength = 0;
        CRandom random;
    };

    CEmitter(const CEmitter& iOther);

    double RunStart() const { return mState.interval1; }
    double RunEnd() const;
    bool Alive() const;
    void SetClock(double iTime);
    void Step(double iTime);
    void Emit(double iFrom, double iTo, double iAgeAtFrom);
    void Spawn(size_t iType, double iAge);
    void Integrate(const CParticleTypeDesc& iType, SParticle& ioParticle, double iTime) const;
    void PlaceInner();

    std::shared_ptr<const CEmitterDesc> mDesc;
    std::vector<std::unique_ptr<CEmitter>> mInner;
    std::vector<STypeState> mTypes;
    SState mState;
};

} // namespace ParticleFx
