// What an effect file says about one particle type: how particles are emitted, how long they live, how
// they look and move over their lives, and their pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Curve.h"
#include "Picture.h"

namespace ParticleFx
{

struct CParticleTypeDesc
{
    enum EFrameMode : uint32_t
    {
        FrameFirst = 0,   // every particle shows picture 0
        FrameAnimate = 1, // the pictures play once over the particle's life
        FrameRandom = 2,  // each particle keeps one picture drawn at birth
    };

    struct SBurst
    {
        double time = 0; // ms into the run
        uint32_t count = 0;
        bool operator==(const SBurst&) const = default;
    };

    std::string name;
    bool intensive = false;
    uint32_t frameMode = FrameFirst;
    double lifetime = 1000;       // ms
    double lifetimeVariation = 0; // ms either side, at most lifetime
    float rate = 0;               // particles per second of the run
    std::vector<SBurst> bursts;   // ascending by time
    uint32_t maxParticles = 1000; // emissions beyond this many live particles are dropped
    float direction = 0;          // degrees added to the emitter's direction
    float spread = 0;             // degrees, the full width of the random cone
    CCurve size{32};              // pixels
    CCurve red{255}, green{255}, blue{255}, alpha{255}; // 0..255
    CCurve speed{0};                                    // pixels per second
    CCurve spin{0};                                     // degrees per second
    CCurve turn{0}; // degrees added to the heading the particle was born with
    std::vector<CPictureRef> frames;
};

} // namespace ParticleFx
