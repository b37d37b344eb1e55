// A value over a particle's life: keys at life fractions 0..1, linear between them, flat outside.
#pragma once

#include <cstddef>
#include <vector>

namespace ParticleFx
{

class CCurve
{
public:
    struct SKey
    {
        float at = 0;
        float value = 0;
        bool operator==(const SKey&) const = default;
    };

    CCurve() = default;
    explicit CCurve(float iConstant) : mKeys{{0, iConstant}} {}
    explicit CCurve(std::vector<SKey> iKeys) : mKeys(std::move(iKeys)) {}

    float Evaluate(float iFraction) const;
    const std::vector<SKey>& Keys() const { return mKeys; }
    bool operator==(const CCurve&) const = default;

private:
    std::vector<SKey> mKeys; // ascending by `at`
};

} // namespace ParticleFx
