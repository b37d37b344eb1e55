/*
 * Stores the object a shape answers for and reports a null one.
 */
#include "scene/ObjectCollision.h"

#include "core/Panic.h"

namespace Engine
{

CObjectCollision::CObjectCollision(CGameObject* iObject) : mObject(iObject)
{
    if (!mObject)
        Panic("Object null in colision", "ObjectCollision", __LINE__);
}

} // namespace Engine
