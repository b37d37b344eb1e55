#pragma once
// The plain run: the emitter starts at once and is advanced by real time until it reports its end.

#include "particles/ParticleSystemUpdateStrategy.h"

namespace Engine
{

class CDefaultParticleSystemUpdateStrategy : public CParticleSystemUpdateStrategy
{
public:
    using CParticleSystemUpdateStrategy::CParticleSystemUpdateStrategy;

    void Start(bool iNotify) override;
    void Stop(bool iNotify) override;
    void SetInterrupt(bool iInterrupt, bool iNotify) override;
    bool Update(bool iNotify) override;
};

} // namespace Engine
