#pragma once
// One picture of a particle type: the library's record of its file, and where it landed in the type's
// atlas in texture coordinates (all zero while it is not packed).

#include "Magic.h"

namespace Engine
{

struct CParticleFrame
{
    const MAGIC_TEXTURE* picture = nullptr;
    float texLeft = 0.0f;
    float texTop = 0.0f;
    float texRight = 0.0f;
    float texBottom = 0.0f;
};

} // namespace Engine
