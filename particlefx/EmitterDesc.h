// What an effect file says about one emitter: its run, its settings as loaded, and either its particle
// types (a simple emitter) or its inner emitters (a container; they are simple and placed relative to it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ParticleTypeDesc.h"

namespace ParticleFx
{

struct CEmitterDesc
{
    std::string name;
    double duration = 1000; // ms of one run
    uint32_t loopMode = 0;  // MAGIC_LOOP_*
    float x = 0, y = 0;     // start position; for an inner emitter, offset from its container
    float direction = 0;    // degrees; for an inner emitter, added to its container's
    float scale = 1;
    double interval1 = 0, interval2 = 0;
    bool randomMode = false;
    bool positionMode = false;
    bool directionMode = false;
    uint32_t tint = 0xFFFFFF; // 0x00BBGGRR
    float tintStrength = 0;
    uint32_t colorMode = 0; // MAGIC_COLOR_*
    uint32_t seed = 1;
    std::vector<std::shared_ptr<const CParticleTypeDesc>> types;
    std::vector<std::shared_ptr<const CEmitterDesc>> inner;
};

} // namespace ParticleFx
