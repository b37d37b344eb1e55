#pragma once
// What a post effect draws over: the owner draws its scene when the effect asks, then the effect lays
// itself on top.

namespace Engine
{

class IPostEffectRenderable
{
public:
    virtual ~IPostEffectRenderable() = default;
    virtual void RenderScene() = 0;
};

} // namespace Engine
