#pragma once
// The objects under the mouse for one frame and the routing of mouse events to them: the front-most
// target takes each event, the click_always targets behind it get it too, and an object that captures
// the mouse on a press keeps the moves and the release. The level manager and the GUI manager each keep
// one for their own objects.

#include <cstdint>
#include <vector>

namespace Engine
{

class CGameObject;

class CInputTargets
{
public:
    // The frame's targets, back to front; the click_always ones form the click set and the last one is
    // hovered. Capture is kept.
    void Set(std::vector<CGameObject*> iTargets);
    // No targets, click set or hovered object; capture is kept.
    void Clear();
    // Everything, capture included.
    void Reset();
    // Drops an object that left its registry, so no later event of the frame reaches it.
    void Forget(const CGameObject* iObject);

    // Each returns false when there was no object to deliver to, else the OR of the objects' answers.
    bool Click(uint32_t iButton);
    bool MouseDown(uint32_t iButton);
    bool MouseUp(uint32_t iButton);
    // The captured object, else the hovered one; true when there was one.
    bool MouseMove();

    // Scripts stop a click from reaching the objects behind the front-most one.
    void ClearClickSet() { mClickSet.clear(); }
    void RemoveFromClickSet(const CGameObject* iObject);

    const std::vector<CGameObject*>& GetTargets() const { return mTargets; }
    const std::vector<CGameObject*>& GetClickSet() const { return mClickSet; }
    CGameObject* GetHovered() const { return mHovered; }
    CGameObject* GetCaptured() const { return mCaptured; }

private:
    template <class Call> bool Deliver(Call iCall);
    bool IsTarget(const CGameObject* iObject) const;
    bool IsInClickSet(const CGameObject* iObject) const;

    std::vector<CGameObject*> mTargets;
    std::vector<CGameObject*> mClickSet;
    CGameObject* mHovered = nullptr;
    CGameObject* mCaptured = nullptr;
};

} // namespace Engine
