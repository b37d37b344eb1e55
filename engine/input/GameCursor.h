#pragma once
// Shows a game object as the mouse pointer: the object follows the mouse, is updated and drawn after
// everything else, and gets its own position and visibility back when it stops being the pointer.

#include "core/Vector2.h"
#include "input/Cursor.h"

namespace Engine
{

class CGameObject;

class CGameCursor : public CCursor
{
public:
    CGameCursor() = default;
    CGameCursor(const CGameCursor&) = delete;
    CGameCursor& operator=(const CGameCursor&) = delete;

    // The old object gets its position and visibility back; the new one is remembered as it is and
    // shown or hidden with the cursor.
    void SetObject(CGameObject* iObject);
    // Lets go of an object that is being destroyed without writing anything into it.
    void Forget(CGameObject* iObject);
    CGameObject* GetObject() const { return mObject; }

    // The mouse through the renderer's current camera, as the object's position.
    void UpdatePosition() override;
    // The object and its whole subtree, parents first, while shown and the mouse is in the window.
    void Update() override;
    void Render() override;
    void OnShownChanged() override;

private:
    CGameObject* mObject = nullptr;
    CVector2 mSavedPosition;
    bool mSavedVisible = true;
};

} // namespace Engine
