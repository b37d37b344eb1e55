#pragma once
// The collision shape an object owns, answering whether its object lies inside or overlaps another's:
// the two questions go through both shapes' kinds (box or polygon) by double dispatch.

namespace Engine
{

class CGameObject;
class CObjectCollisionBox;
class CObjectCollisionPolygon;

class CObjectCollision
{
public:
    // A null object is reported; the shape then answers false to everything.
    explicit CObjectCollision(CGameObject* iObject);
    CObjectCollision(const CObjectCollision&) = delete;
    CObjectCollision& operator=(const CObjectCollision&) = delete;
    virtual ~CObjectCollision() = default;

    // Whether this shape's object lies inside the other's.
    virtual bool IsInside(CObjectCollision& iOther) = 0;
    virtual bool ContainsBox(CObjectCollisionBox& iBox) = 0;
    virtual bool ContainsPolygon(CObjectCollisionPolygon& iPolygon) = 0;
    // Whether the two objects share any point.
    virtual bool Intersects(CObjectCollision& iOther) = 0;
    virtual bool IntersectsBox(CObjectCollisionBox& iBox) = 0;
    virtual bool IntersectsPolygon(CObjectCollisionPolygon& iPolygon) = 0;

    CGameObject* GetObject() const { return mObject; }

protected:
    CGameObject* mObject;
};

} // namespace Engine
