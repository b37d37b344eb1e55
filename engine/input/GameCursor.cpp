/*
 * Lends a game object to the mouse. SetObject keeps the object's own position and visibility while
 * UpdatePosition and OnShownChanged overwrite them, and writes them back when another object or
 * none takes its place. Forget drops the object without that write-back.
 */
#include "input/GameCursor.h"

#include "scene/Camera.h"
#include "scene/GameObject.h"
#include "scene/GameObjectCollectVisitor.h"

namespace Engine
{

void CGameCursor::SetObject(CGameObject* iObject)
{
    // Saving again for the same object would record the mouse position as the object's own.
    if (iObject == mObject)
        return;
    if (CGameObject* old = mObject)
    {
        mObject = nullptr;
        old->mPosition.SetValue(mSavedPosition);
        old->mVisible.SetValue(mSavedVisible);
    }
    mObject = iObject;
    if (!iObject)
        return;
    mSavedPosition = iObject->GetPosition();
    mSavedVisible = iObject->IsVisible();
    iObject->mVisible.SetValue(mShown);
}

void CGameCursor::Forget(CGameObject* iObject)
{
    if (iObject && iObject == mObject)
        mObject = nullptr;
}

void CGameCursor::UpdatePosition()
{
    if (mObject)
        mObject->mPosition.SetValue(CCamera::MouseInWorld());
}

void CGameCursor::Update()
{
    if (!mObject || !mShown || !mInWindow)
        return;
    // Collected first: an update may change the tree, and then the rest waits for the next frame.
    CGameObjectCollectVisitor visitor;
    mObject->Accept(visitor);
    std::vector<CGameObject*> objects = visitor.GetObjects();
    CGameObject* root = mObject;
    for (CGameObject* object : objects)
    {
        // Stops the walk once an update has swapped the pointer object or the next object is being
        // destroyed.
        if (mObject != root || object->IsDestroyNotified())
            break;
        object->Update();
    }
}

void CGameCursor::Render()
{
    if (mObject && mShown && mInWindow)
        mObject->Render();
}

void CGameCursor::OnShownChanged()
{
    if (mObject)
        mObject->mVisible.SetValue(mShown);
}

} // namespace Engine
