#pragma once
// A second drawn pointer that only scripts set (an item carried under the mouse); drawn under the primary.

#include "input/CursorSlot.h"
#include "input/GameCursor.h"
#include "scene/GameObjectListener.h"

namespace Engine
{

class CSecondaryCursorSlot : public CCursorSlot, public IGameObjectListener
{
public:
    CSecondaryCursorSlot() = default;
    ~CSecondaryCursorSlot() override;
    CSecondaryCursorSlot(const CSecondaryCursorSlot&) = delete;
    CSecondaryCursorSlot& operator=(const CSecondaryCursorSlot&) = delete;

    // The old object gets its position and visibility back; the new one follows the mouse at once.
    void SetObject(CGameObject* iObject);
    CGameObject* GetObject() const { return mGameCursor.GetObject(); }
    void SetVisible(bool iVisible);
    bool IsVisible() const { return mVisible; }
    CGameCursor& GetGameCursor() { return mGameCursor; }

    void Update() override { mGameCursor.Update(); }
    void Render() override { mGameCursor.Render(); }
    void OnMouseEnter() override { mGameCursor.SetInWindow(true); }
    void OnMouseLeave() override { mGameCursor.SetInWindow(false); }
    void OnMouseMove() override { mGameCursor.UpdatePosition(); }

    // Its visibility only: the object is not saved.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    void OnGameObjectDestroyed(CGameObject* iObject) override;

private:
    CGameCursor mGameCursor;
    bool mVisible = true;
};

} // namespace Engine
