#pragma once
// Shows the platform's pointer: the cursor of the object the primary slot chose, else the game's default
// system cursor, else the platform's arrow. Only one may exist in the process, since there is one pointer.

#include "input/Cursor.h"
#include "platform/CursorDevice.h"

namespace Engine
{

// A platform cursor and whether it is destroyed with the record (true for cursors made from files).
struct CSystemCursorEntry
{
    CCursorDevice::Handle handle = nullptr;
    bool owned = false;
};

class CSystemCursor : public CCursor
{
public:
    // Takes the platform's arrow and puts it in place. A second instance reports the panic and works
    // all the same.
    explicit CSystemCursor(CCursorDevice* iDevice);
    ~CSystemCursor() override;
    CSystemCursor(const CSystemCursor&) = delete;
    CSystemCursor& operator=(const CSystemCursor&) = delete;

    // Each sets its entry and puts the resulting cursor in place, leaving the pointer shown or hidden.
    void SetDefaultEntry(const CSystemCursorEntry* iEntry);
    void SetObjectEntry(const CSystemCursorEntry* iEntry);
    const CSystemCursorEntry* GetDefaultEntry() const { return mDefaultEntry; }
    const CSystemCursorEntry* GetObjectEntry() const { return mObjectEntry; }
    // The entry last put in place.
    const CSystemCursorEntry* GetCurrent() const { return mCurrent; }

    void OnShownChanged() override { Apply(); }
    void OnInWindowChanged() override { Apply(); }

    // Whether the engine last showed the platform pointer (process-wide; shown at start).
    static bool IsPointerShown() { return sPointerShown; }

private:
    // Shows or hides the pointer, then puts the chosen cursor in place.
    void Apply();
    void ApplyCursor();

    CCursorDevice* mDevice;
    const CSystemCursorEntry* mDefaultEntry = nullptr;
    const CSystemCursorEntry* mObjectEntry = nullptr;
    CSystemCursorEntry mArrowEntry;
    const CSystemCursorEntry* mCurrent = nullptr;

    static inline bool sInstanceExists = false;
    static inline bool sPointerShown = true;
};

} // namespace Engine
