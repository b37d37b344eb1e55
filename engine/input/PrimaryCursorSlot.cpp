/*
 * Decides which cursor object the player sees and through which of two cursors. Each change of a
 * reference ends in Refresh, which picks the object, hands it to the drawn cursor and its system
 * cursor entry to the platform pointer, then lets ChooseActive show one of the two. The slot
 * listens to every referenced object, so a destroyed one is dropped and the next in priority takes
 * over. Where several references change together, mRefreshSuppressed holds the choice back until
 * all are set.
 */
#include "input/PrimaryCursorSlot.h"

#include "core/Crc32.h"
#include "scene/GameObject.h"

namespace Engine
{

CPrimaryCursorSlot::CPrimaryCursorSlot(CCursorDevice* iDevice,
                                       const std::map<uint32_t, CSystemCursorEntry>& iSystemCursors)
    : mSystemCursor(iDevice), mSystemCursors(iSystemCursors)
{
}

CPrimaryCursorSlot::~CPrimaryCursorSlot()
{
    // Puts the shown object's position and visibility back and stops listening to every object.
    mRefreshSuppressed = true;
    // Cleared directly, since the counts below release the listeners in one pass.
    for (CGameObject*& reference : mReferences)
        reference = nullptr;
    for (auto& [object, count] : mReferenceCounts)
        object->RemoveListener(this);
    mReferenceCounts.clear();
    // This writes into the shown object, which must therefore still be alive unless its
    // destruction was reported earlier.
    mGameCursor.SetObject(nullptr);
    mSystemCursor.SetObjectEntry(nullptr);
    mActive = nullptr;
}

void CPrimaryCursorSlot::AddReference(CGameObject* iObject)
{
    // One object used as both script and default cursor counts 2 but is listened to once; clearing
    // one of the two leaves 1 and the listener stays.
    if (iObject && ++mReferenceCounts[iObject] == 1)
        iObject->AddListener(this);
}

void CPrimaryCursorSlot::RemoveReference(CGameObject* iObject)
{
    if (!iObject)
        return;
    auto it = mReferenceCounts.find(iObject);
    if (it == mReferenceCounts.end() || --it->second > 0)
        return;
    mReferenceCounts.erase(it);
    iObject->RemoveListener(this);
}

void CPrimaryCursorSlot::SetReference(Reference iReference, CGameObject* iObject)
{
    CGameObject*& reference = mReferences[iReference];
    if (reference == iObject)
        return;
    CGameObject* old = reference;
    reference = iObject;
    RemoveReference(old);
    AddReference(iObject);
    if (!mRefreshSuppressed)
        Refresh();
}

void CPrimaryCursorSlot::ResetReferences()
{
    mRefreshSuppressed = true;
    for (Reference reference : {HoverCursor, ScriptCursor, DefaultCursor})
        SetReference(reference, nullptr);
    mRefreshSuppressed = false;
    // A single choice replaces up to three, so no script or default cursor flashes up in between.
    Refresh();
}

void CPrimaryCursorSlot::Refresh()
{
    CGameObject* chosen = mReferences[HoverCursor]    ? mReferences[HoverCursor]
                          : mReferences[ScriptCursor] ? mReferences[ScriptCursor]
                                                      : mReferences[DefaultCursor];
    mGameCursor.SetObject(chosen);
    const CSystemCursorEntry* entry = nullptr;
    if (chosen)
    {
        // An unknown name leaves the entry null, and the platform pointer then falls back to its
        // default entry or the arrow. The address of a found entry stays valid only while that
        // entry remains in the map.
        auto it = mSystemCursors.find(Crc32(chosen->mSystemCursor.GetValue()));
        if (it != mSystemCursors.end())
            entry = &it->second;
    }
    mSystemCursor.SetObjectEntry(entry);
    ChooseActive();
}

void CPrimaryCursorSlot::ChooseActive()
{
    // Without a chosen object the platform pointer is used even when system cursors are off.
    CCursor* wanted = mUseSystemCursor || !mGameCursor.GetObject() ? static_cast<CCursor*>(&mSystemCursor)
                                                                   : static_cast<CCursor*>(&mGameCursor);
    if (wanted != mActive)
    {
        // The one let go hides: a drawn object becomes invisible, the platform pointer hides in the window.
        if (mActive)
            mActive->SetShown(false);
        mActive = wanted;
        mActive->SetShown(mVisible);
    }
    // Needed even when the active cursor is unchanged, because Refresh may have given it a new
    // object that is not yet at the mouse.
    mActive->UpdatePosition();
}

void CPrimaryCursorSlot::SetVisible(bool iVisible)
{
    mVisible = iVisible;
    if (mActive)
        mActive->SetShown(iVisible);
}

void CPrimaryCursorSlot::SetUseSystemCursor(bool iUse)
{
    if (iUse == mUseSystemCursor)
        return;
    mUseSystemCursor = iUse;
    if (!mRefreshSuppressed)
        ChooseActive();
}

void CPrimaryCursorSlot::Update()
{
    if (mActive)
        mActive->Update();
}

void CPrimaryCursorSlot::Render()
{
    if (mActive)
        mActive->Render();
}

void CPrimaryCursorSlot::OnMouseEnter()
{
    // Both are told, so the idle one already has the right state when it becomes active.
    mSystemCursor.SetInWindow(true);
    mGameCursor.SetInWindow(true);
}

void CPrimaryCursorSlot::OnMouseLeave()
{
    mSystemCursor.SetInWindow(false);
    mGameCursor.SetInWindow(false);
}

void CPrimaryCursorSlot::OnMouseMove()
{
    if (mActive)
        mActive->UpdatePosition();
}

bool CPrimaryCursorSlot::Serialize(CStream& iStream)
{
    return WriteBool(iStream, mVisible) && WriteBool(iStream, mLocked);
}

bool CPrimaryCursorSlot::Deserialize(CStream& iStream)
{
    bool visible, locked;
    // Both flags are read before either is applied, so a failed read changes nothing.
    if (!ReadBool(iStream, visible) || !ReadBool(iStream, locked))
        return false;
    mRefreshSuppressed = true;
    SetVisible(visible);
    mLocked = locked;
    mRefreshSuppressed = false;
    Refresh();
    return true;
}

void CPrimaryCursorSlot::OnGameObjectDestroyed(CGameObject* iObject)
{
    // The object is going: nothing is written back into it.
    mGameCursor.Forget(iObject);
    // If the object is both hover and default cursor, a choice made after clearing only the first
    // would pick the dying object again through the second.
    mRefreshSuppressed = true;
    for (Reference reference : {HoverCursor, ScriptCursor, DefaultCursor})
        if (mReferences[reference] == iObject)
            SetReference(reference, nullptr);
    mRefreshSuppressed = false;
    Refresh();
}

} // namespace Engine
