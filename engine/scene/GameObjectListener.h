#pragma once
// Told when a game object is going away, so that holders of plain pointers to it can drop them.

namespace Engine
{

class CGameObject;

class IGameObjectListener
{
public:
    virtual void OnGameObjectDestroyed(CGameObject* iObject) = 0;

protected:
    ~IGameObjectListener() = default;
};

} // namespace Engine
