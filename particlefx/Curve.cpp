#include "Curve.h"

namespace ParticleFx
{

float CCurve::Evaluate(float iFraction) const
{
    if (mKeys.empty())
        return 0;
    if (iFraction <= mKeys.front().at)
        return mKeys.front().value;
    for (size_t i = 1; i < mKeys.size(); ++i)
    {
        const SKey& a = mKeys[i - 1];
        const SKey& b = mKeys[i];
        if (iFraction < b.at)
        {
            // Keys at the same fraction make a step; the earlier key's span is then empty.
            float span = b.at - a.at;
            return span > 0 ? a.value + (b.value - a.value) * (iFraction - a.at) / span : b.value;
        }
    }
    return mKeys.back().value;
}

} // namespace ParticleFx
