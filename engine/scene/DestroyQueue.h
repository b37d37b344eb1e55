#pragma once
// Objects that scripts and handlers destroy: each is taken out of its tree and its listeners are told at
// once, but it is freed only by Flush at the end of the frame, when no handler of it can still be running.

#include <memory>
#include <vector>

#include "core/Singleton.h"

namespace Engine
{

class CGameObject;

class CDestroyQueue : public CSingletonOf<CDestroyQueue>
{
public:
    CDestroyQueue() = default;
    ~CDestroyQueue() override;
    CDestroyQueue(const CDestroyQueue&) = delete;
    CDestroyQueue& operator=(const CDestroyQueue&) = delete;

    // Detaches the object from its parent, tells the listeners of every object of its subtree, and keeps
    // it until Flush. An object already queued, or inside a queued subtree, is left as it is.
    void Add(CGameObject* iObject);
    // Once per frame, after drawing: frees what was queued (also what gets queued meanwhile).
    void Flush();
    bool Contains(const CGameObject* iObject) const;
    size_t GetCount() const { return mObjects.size(); }

    // Through the queue when there is one; at once otherwise (tools and code that runs no frames).
    static void Destroy(CGameObject* iObject);

private:
    std::vector<std::unique_ptr<CGameObject>> mObjects;
};

} // namespace Engine
