#pragma once
// Walks an object tree in pre-order through CGameObject::Accept.

namespace Engine
{

class CGameObject;

class CGameObjectVisitor
{
public:
    virtual ~CGameObjectVisitor() = default;
    virtual void Visit(CGameObject* iObject) = 0;
};

} // namespace Engine
