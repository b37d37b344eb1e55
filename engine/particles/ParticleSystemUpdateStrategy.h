#pragma once
// How a particle system's emitter is run: started, stopped, interrupted and advanced each frame. Only the
// current strategy of a system has a listener.

#include "particles/ParticleSystemUpdateStrategyListener.h"

namespace Engine
{

class CParticleSystem;

class CParticleSystemUpdateStrategy
{
public:
    explicit CParticleSystemUpdateStrategy(CParticleSystem& iSystem) : mSystem(iSystem) {}
    virtual ~CParticleSystemUpdateStrategy() = default;
    CParticleSystemUpdateStrategy(const CParticleSystemUpdateStrategy&) = delete;
    CParticleSystemUpdateStrategy& operator=(const CParticleSystemUpdateStrategy&) = delete;

    virtual void Start(bool iNotify) = 0;
    virtual void Stop(bool iNotify) = 0;
    virtual void SetInterrupt(bool iInterrupt, bool iNotify) = 0;
    // False once the effect has finished.
    virtual bool Update(bool iNotify) = 0;

    void SetListener(IParticleSystemUpdateStrategyListener* iListener) { mListener = iListener; }
    IParticleSystemUpdateStrategyListener* GetListener() const { return mListener; }

protected:
    // Hands the flag to the system's emitter when there is one, then tells the listener: stopped when the
    // flag is set, started when it is cleared.
    void InterruptEmitter(bool iInterrupt, bool iNotify);
    void Started(bool iNotify)
    {
        if (mListener)
            mListener->OnStarted(*this, iNotify);
    }
    void Stopped(bool iNotify)
    {
        if (mListener)
            mListener->OnStopped(*this, iNotify);
    }

    CParticleSystem& mSystem;
    IParticleSystemUpdateStrategyListener* mListener = nullptr;
};

} // namespace Engine
