#include "scene/DestroyQueue.h"

#include "scene/GameObject.h"
#include "scene/GameObjectCollectVisitor.h"

namespace Engine
{

CDestroyQueue::~CDestroyQueue()
{
    Flush();
}

bool CDestroyQueue::Contains(const CGameObject* iObject) const
{
    for (const auto& queued : mObjects)
        if (queued.get() == iObject || iObject->IsDescendantOf(queued.get()))
            return true;
    return false;
}

void CDestroyQueue::Add(CGameObject* iObject)
{
    if (!iObject || Contains(iObject))
        return;
    if (CGameObject* parent = iObject->GetParent())
        parent->GetChildren().Remove(iObject);
    mObjects.emplace_back(iObject);
    // Everyone holding a plain pointer into the subtree lets go now, not when the memory goes.
    CGameObjectCollectVisitor visitor;
    iObject->Accept(visitor);
    for (CGameObject* object : visitor.GetObjects())
        if (!object->IsDestroyNotified())
            object->NotifyDestroyed();
}

void CDestroyQueue::Flush()
{
    // A destructor may queue more (a listener reacting to the end of an object): keep going until empty.
    while (!mObjects.empty())
    {
        std::vector<std::unique_ptr<CGameObject>> objects;
        objects.swap(mObjects);
        objects.clear();
    }
}

void CDestroyQueue::Destroy(CGameObject* iObject)
{
    if (!iObject)
        return;
    if (CDestroyQueue* queue = Instance())
        queue->Add(iObject);
    else
        delete iObject;
}

} // namespace Engine
