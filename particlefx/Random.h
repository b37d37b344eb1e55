// The emitter's own generator (xorshift32): seeded from the effect file, so runs repeat exactly.
#pragma once

#include <cstdint>

namespace ParticleFx
{

class CRandom
{
public:
    explicit CRandom(uint32_t iSeed = 1) { Seed(iSeed); }

    // Zero would be a fixed point of xorshift.
    void Seed(uint32_t iSeed) { mState = iSeed != 0 ? iSeed : 0x9E3779B9u; }

    uint32_t Next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }

    // Uniform in [0, 1).
    float Unit() { return float(Next() >> 8) * (1.0f / 16777216.0f); }

private:
    uint32_t mState = 1;
};

} // namespace ParticleFx
