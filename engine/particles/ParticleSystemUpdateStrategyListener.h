#pragma once
// Told when an update strategy starts or stops its particle system's runs; iNotify says whether the
// change should reach scripts.

namespace Engine
{

class CParticleSystemUpdateStrategy;

class IParticleSystemUpdateStrategyListener
{
public:
    virtual void OnStarted(CParticleSystemUpdateStrategy& iStrategy, bool iNotify) = 0;
    virtual void OnStopped(CParticleSystemUpdateStrategy& iStrategy, bool iNotify) = 0;

protected:
    ~IParticleSystemUpdateStrategyListener() = default;
};

} // namespace Engine
