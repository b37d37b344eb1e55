#pragma once
// The engine's one source of random numbers: 15-bit values (0..32767) from a seed of its own, so that a
// run can be repeated, whatever else in the process draws numbers from the C library.

#include <cstdint>

namespace Engine
{

class CRandom
{
public:
    static constexpr int32_t kMax = 32767;
    static constexpr uint64_t kDefaultSeed = 1;

    explicit CRandom(uint64_t iSeed = kDefaultSeed) { Seed(iSeed); }

    void Seed(uint64_t iSeed) { mState = iSeed; }
    // The next value, 0..kMax.
    int32_t Next();

    // The generator every subsystem draws from.
    static CRandom& Shared();

private:
    uint64_t mState = kDefaultSeed;
};

} // namespace Engine
