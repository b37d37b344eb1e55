#pragma once
// Gathers every object of a tree, in pre-order.

#include <vector>

#include "scene/GameObjectVisitor.h"

namespace Engine
{

class CGameObjectCollectVisitor : public CGameObjectVisitor
{
public:
    void Visit(CGameObject* iObject) override { mObjects.push_back(iObject); }
    const std::vector<CGameObject*>& GetObjects() const { return mObjects; }

private:
    std::vector<CGameObject*> mObjects;
};

} // namespace Engine
