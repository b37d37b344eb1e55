/*
 * Drives the platform's pointer, of which the process may have one instance. The image and the
 * shown state are resolved separately, and a null device is allowed: the choice is still tracked
 * but nothing is sent.
 */
#include "input/SystemCursor.h"

#include "core/Panic.h"

namespace Engine
{

CSystemCursor::CSystemCursor(CCursorDevice* iDevice) : mDevice(iDevice)
{
    if (sInstanceExists)
        Panic("System cursor instance must only single", "SystemCursor", __LINE__);
    sInstanceExists = true;
    mArrowEntry.handle = mDevice ? mDevice->GetArrowCursor() : nullptr;
    mArrowEntry.owned = false;
    mCurrent = &mArrowEntry;
    if (mDevice && mArrowEntry.handle)
        mDevice->SetCursor(mArrowEntry.handle);
}

CSystemCursor::~CSystemCursor()
{
    // Falls back to the arrow, so the device is not left on an entry that may be destroyed next.
    mObjectEntry = nullptr;
    mDefaultEntry = nullptr;
    ApplyCursor();
    mCurrent = nullptr;
    sInstanceExists = false;
}

void CSystemCursor::SetDefaultEntry(const CSystemCursorEntry* iEntry)
{
    mDefaultEntry = iEntry;
    ApplyCursor();
}

void CSystemCursor::SetObjectEntry(const CSystemCursorEntry* iEntry)
{
    mObjectEntry = iEntry;
    ApplyCursor();
}

void CSystemCursor::Apply()
{
    // One record for the process: the platform counts show and hide calls, so only changes are passed on.
    const bool show = !mInWindow || mShown;
    // The pointer is hidden in one case only: mouse in the window and cursor not shown.
    if (show != sPointerShown)
    {
        sPointerShown = show;
        if (mDevice)
            mDevice->ShowCursor(show);
    }
    ApplyCursor();
}

void CSystemCursor::ApplyCursor()
{
    mCurrent = mObjectEntry ? mObjectEntry : mDefaultEntry ? mDefaultEntry : &mArrowEntry;
    // An entry with a null handle leaves the device's previous image in place.
    if (mDevice && mCurrent->handle)
        mDevice->SetCursor(mCurrent->handle);
}

} // namespace Engine
