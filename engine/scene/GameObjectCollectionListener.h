#pragma once
// Told when the membership or order of a children collection changes; the owning object listens.

#include <vector>

namespace Engine
{

class CGameObject;
class CGameObjectCollection;

class IGameObjectCollectionListener
{
public:
    virtual void OnChildAdded(CGameObjectCollection* iCollection, CGameObject* iObject) = 0;
    virtual void OnChildRemoved(CGameObjectCollection* iCollection, CGameObject* iObject) = 0;
    virtual void OnChildrenRemoved(CGameObjectCollection* iCollection,
                                   const std::vector<CGameObject*>& iObjects) = 0;
    virtual void OnChildMoved(CGameObjectCollection* iCollection, CGameObject* iObject,
                              CGameObject* iBefore) = 0;

protected:
    ~IGameObjectCollectionListener() = default;
};

} // namespace Engine
