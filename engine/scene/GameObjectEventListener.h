#pragma once
// Told of the mouse events an object receives (containers watch their inner objects this way).

namespace Engine
{

class CGameObject;

class IGameObjectEventListener
{
public:
    enum Event
    {
        EventClick = 0,
        EventMouseDown = 1,
        EventMouseUp = 2,
        EventMouseMove = 3,
        EventMouseEnter = 4,
        EventMouseLeave = 5
    };

    virtual void OnGameObjectEvent(CGameObject* iObject, int iEvent) = 0;

protected:
    ~IGameObjectEventListener() = default;
};

} // namespace Engine
