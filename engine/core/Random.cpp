#include "core/Random.h"

namespace Engine
{

int32_t CRandom::Next()
{
    // A 64-bit linear congruential step; its low bits repeat quickly, so the value is taken from the
    // high half.
    mState = mState * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int32_t>((mState >> 33) & kMax);
}

CRandom& CRandom::Shared()
{
    static CRandom sShared;
    return sShared;
}

} // namespace Engine
