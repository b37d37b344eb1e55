#pragma once
// Told when a pack it follows is destroyed, so that no list keeps pointing at it.

namespace Engine
{

class CPack;

class IPackListener
{
public:
    virtual ~IPackListener() = default;
    virtual void OnPackDestroyed(CPack* iPack) = 0;
};

} // namespace Engine
