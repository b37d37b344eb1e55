/*
 * Shows one object under the mouse and listens to it, with mGameCursor holding the only record of
 * which object that is. Replacing it restores the old one, while destruction merely drops it.
 */
#include "input/SecondaryCursorSlot.h"

#include "scene/GameObject.h"

namespace Engine
{

CSecondaryCursorSlot::~CSecondaryCursorSlot()
{
    SetObject(nullptr);
}

void CSecondaryCursorSlot::SetObject(CGameObject* iObject)
{
    CGameObject* old = mGameCursor.GetObject();
    if (old == iObject)
        return;
    if (old)
        old->RemoveListener(this);
    mGameCursor.SetObject(iObject);
    if (iObject)
        iObject->AddListener(this);
    // Comes after SetObject, which must first save the object's own position; with no object it
    // does nothing.
    mGameCursor.UpdatePosition();
}

void CSecondaryCursorSlot::SetVisible(bool iVisible)
{
    mVisible = iVisible;
    mGameCursor.SetShown(iVisible);
}

bool CSecondaryCursorSlot::Serialize(CStream& iStream)
{
    return WriteBool(iStream, mVisible);
}

bool CSecondaryCursorSlot::Deserialize(CStream& iStream)
{
    bool visible;
    if (!ReadBool(iStream, visible))
        return false;
    SetVisible(visible);
    return true;
}

void CSecondaryCursorSlot::OnGameObjectDestroyed(CGameObject* iObject)
{
    // Clearing the pointer here keeps later updates and the destructor from touching a dead
    // object.
    if (iObject != mGameCursor.GetObject())
        return;
    // The object is going: nothing is written back into it.
    iObject->RemoveListener(this);
    mGameCursor.Forget(iObject);
}

} // namespace Engine
