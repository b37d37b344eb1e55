/*
 * Routes mouse events to the objects found under the mouse. Set supplies the list back to front,
 * and Deliver calls the last entry first, then those behind it that are still in the click set.
 * MouseDown may capture the front object, after which MouseMove and MouseUp go to it alone until
 * the release.
 */
#include "input/InputTargets.h"

#include <algorithm>

#include "scene/GameObject.h"

namespace Engine
{

void CInputTargets::Set(std::vector<CGameObject*> iTargets)
{
    mTargets = std::move(iTargets);
    mClickSet.clear();
    for (CGameObject* target : mTargets)
        if (target->IsClickAlways())
            mClickSet.push_back(target);
    mHovered = mTargets.empty() ? nullptr : mTargets.back();
}

void CInputTargets::Clear()
{
    mTargets.clear();
    mClickSet.clear();
    mHovered = nullptr;
}

void CInputTargets::Reset()
{
    Clear();
    mCaptured = nullptr;
}

void CInputTargets::Forget(const CGameObject* iObject)
{
    // Addresses are compared for the object itself, but it must still be alive for the call that
    // collects its inner objects, which are then forgotten in the same way.
    if (mHovered == iObject)
        mHovered = nullptr;
    if (mCaptured == iObject)
        mCaptured = nullptr;
    mTargets.erase(std::remove(mTargets.begin(), mTargets.end(), iObject), mTargets.end());
    RemoveFromClickSet(iObject);
    if (!iObject)
        return;
    std::vector<CGameObject*> inner;
    iObject->CollectInnerObjects(inner);
    for (const CGameObject* object : inner)
        Forget(object);
}

void CInputTargets::RemoveFromClickSet(const CGameObject* iObject)
{
    mClickSet.erase(std::remove(mClickSet.begin(), mClickSet.end(), iObject), mClickSet.end());
}

bool CInputTargets::IsTarget(const CGameObject* iObject) const
{
    return std::find(mTargets.begin(), mTargets.end(), iObject) != mTargets.end();
}

bool CInputTargets::IsInClickSet(const CGameObject* iObject) const
{
    return std::find(mClickSet.begin(), mClickSet.end(), iObject) != mClickSet.end();
}

// Every handler may drop objects, empty the click set or start a new level, so the lists are read
// afresh before each object is called.
template <class Call> bool CInputTargets::Deliver(Call iCall)
{
    if (mTargets.empty())
        return false;
    // A copy, because a handler may change mTargets during the walk. With targets A, B, C and
    // click_always on A and C, C is called first, B is skipped and A follows, unless C emptied the
    // click set.
    const std::vector<CGameObject*> order = mTargets;
    CGameObject* front = order.back();
    bool result = iCall(*front);
    // Membership is tested by address before the object is touched, so a forgotten one is never
    // dereferenced. The call stands left of the OR so that an earlier true cannot skip it.
    for (auto it = order.rbegin() + 1; it != order.rend(); ++it)
        if (IsInClickSet(*it))
            result = iCall(**it) || result;
    return result;
}

bool CInputTargets::Click(uint32_t iButton)
{
    return Deliver([iButton](CGameObject& iObject) { return iObject.OnClick(iButton); });
}

bool CInputTargets::MouseDown(uint32_t iButton)
{
    if (mTargets.empty())
        return false;
    CGameObject* front = mTargets.back();
    bool first = true;
    return Deliver(
        [&](CGameObject& iObject)
        {
            bool handled = iObject.OnMouseDown(iButton);
            if (first)
            {
                // Only the front object's answer decides capture; the click_always objects called
                // after it cannot take or clear it.
                first = false;
                // Only an object still under the mouse after its own handler can hold the mouse.
                mCaptured = IsTarget(front) && front->IsMouseCapture() ? front : nullptr;
            }
            return handled;
        });
}

bool CInputTargets::MouseUp(uint32_t iButton)
{
    if (CGameObject* captured = mCaptured)
    {
        // Released before the call, so the handler already finds nothing captured. The click set
        // gets no part of this release.
        mCaptured = nullptr;
        return captured->OnMouseUp(iButton);
    }
    return Deliver([iButton](CGameObject& iObject) { return iObject.OnMouseUp(iButton); });
}

bool CInputTargets::MouseMove()
{
    CGameObject* object = mCaptured ? mCaptured : mHovered;
    if (!object)
        return false;
    object->OnMouseMove();
    return true;
}

} // namespace Engine
