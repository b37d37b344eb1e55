#pragma once
// Walks animations, composites' inner ones included (registration, saving, resource loading).

#include <functional>

namespace Engine
{

class CAnimation;

class CAnimationVisitor
{
public:
    explicit CAnimationVisitor(std::function<void(CAnimation*)> iVisit) : mVisit(std::move(iVisit)) {}
    void Visit(CAnimation* iAnimation) { mVisit(iAnimation); }

private:
    std::function<void(CAnimation*)> mVisit;
};

} // namespace Engine
