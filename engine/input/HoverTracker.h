#pragma once
// Remembers the frame's object under the mouse (the GUI's when it has one, else the location's) and
// tells objects when the mouse enters and leaves them.

#include "scene/GameObjectListener.h"

namespace Engine
{

class CHoverTracker : public IGameObjectListener
{
public:
    CHoverTracker() = default;
    ~CHoverTracker();
    CHoverTracker(const CHoverTracker&) = delete;
    CHoverTracker& operator=(const CHoverTracker&) = delete;

    // When the object changed: the old one gets OnMouseLeave, then the new one OnMouseEnter.
    void SetHovered(CGameObject* iObject);
    CGameObject* GetHovered() const { return mHovered; }

    // A destroyed object is forgotten without a leave call.
    void OnGameObjectDestroyed(CGameObject* iObject) override;

private:
    CGameObject* mHovered = nullptr;
};

} // namespace Engine
