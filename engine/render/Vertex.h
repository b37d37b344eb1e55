#pragma once
// The engine's 2D vertices, one layout per vertex-format kind (0 to 4), as builders write them into
// render operations. Colours are CRGBA bytes r, g, b, a.

#include "core/RGBA.h"

namespace Engine
{

struct CVertexP // kind 0
{
    float x, y;
};

struct CVertexPT // kind 1
{
    float x, y, u, v;
};

struct CVertexPC // kind 2
{
    float x, y;
    CRGBA color;
};

struct CVertexPCT // kind 3
{
    float x, y;
    CRGBA color;
    float u, v;
};

struct CVertexPCT2 // kind 4
{
    float x, y;
    CRGBA color;
    float u0, v0, u1, v1;
};

static_assert(sizeof(CVertexP) == 8 && sizeof(CVertexPT) == 16 && sizeof(CVertexPC) == 12 &&
              sizeof(CVertexPCT) == 20 && sizeof(CVertexPCT2) == 28);

} // namespace Engine
