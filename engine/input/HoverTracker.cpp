/*
 * Keeps one hovered object and listens to it, so that its destruction clears the pointer before it
 * can dangle.
 */
#include "input/HoverTracker.h"

#include "scene/GameObject.h"

namespace Engine
{

CHoverTracker::~CHoverTracker()
{
    if (mHovered)
        mHovered->RemoveListener(this);
}

void CHoverTracker::SetHovered(CGameObject* iObject)
{
    if (iObject == mHovered)
        return;
    CGameObject* old = mHovered;
    if (old)
        old->RemoveListener(this);
    // Stored and listened to before the leave handler runs: if that handler destroys the new
    // object, mHovered becomes null and no enter call follows.
    mHovered = iObject;
    if (iObject)
        iObject->AddListener(this);
    if (old)
        old->OnMouseLeave();
    // The leave handler may have destroyed the new object.
    if (iObject && mHovered == iObject)
        iObject->OnMouseEnter();
}

void CHoverTracker::OnGameObjectDestroyed(CGameObject* iObject)
{
    if (iObject != mHovered)
        return;
    mHovered->RemoveListener(this);
    mHovered = nullptr;
}

} // namespace Engine
