#pragma once
// The player's pointer. It chooses among three cursor objects, in falling priority the cursor of the
// hovered object, the one scripts set and the default one, and shows the chosen object as a drawn cursor,
// or the platform's pointer when system cursors are on or nothing is chosen. A lock keeps the hovered
// object's cursor as it was.

#include <map>
#include <unordered_map>

#include "input/CursorSlot.h"
#include "input/GameCursor.h"
#include "input/SystemCursor.h"
#include "scene/GameObjectListener.h"

namespace Engine
{

class CPrimaryCursorSlot : public CCursorSlot, public IGameObjectListener
{
public:
    enum Reference
    {
        HoverCursor,
        ScriptCursor,
        DefaultCursor,
    };

    // iSystemCursors: the manager's system cursors by the CRC-32 of their file names, which the chosen
    // object's "system_cursor" is looked up in.
    CPrimaryCursorSlot(CCursorDevice* iDevice, const std::map<uint32_t, CSystemCursorEntry>& iSystemCursors);
    ~CPrimaryCursorSlot() override;
    CPrimaryCursorSlot(const CPrimaryCursorSlot&) = delete;
    CPrimaryCursorSlot& operator=(const CPrimaryCursorSlot&) = delete;

    // Points the reference at the object (or none) and chooses the cursor again.
    void SetReference(Reference iReference, CGameObject* iObject);
    CGameObject* GetReference(Reference iReference) const { return mReferences[iReference]; }
    // All three to none, then one choice.
    void ResetReferences();
    // The chosen object to the drawn cursor, its system cursor to the platform pointer, then which of the
    // two is used.
    void Refresh();

    void SetVisible(bool iVisible);
    bool IsVisible() const { return mVisible; }
    void Lock() { mLocked = true; }
    void Unlock() { mLocked = false; }
    bool IsLocked() const { return mLocked; }
    void SetUseSystemCursor(bool iUse);
    bool IsUseSystemCursor() const { return mUseSystemCursor; }

    CGameCursor& GetGameCursor() { return mGameCursor; }
    CSystemCursor& GetSystemCursor() { return mSystemCursor; }
    // The cursor in use: the game cursor, the system cursor, or none before the first choice.
    CCursor* GetActive() const { return mActive; }

    void Update() override;
    void Render() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseMove() override;

    // Visibility and lock; the manager writes the cursor names.
    bool Serialize(CStream& iStream) override;
    // Applies both and chooses again.
    bool Deserialize(CStream& iStream) override;

    void OnGameObjectDestroyed(CGameObject* iObject) override;

private:
    void ChooseActive();
    void AddReference(CGameObject* iObject);
    void RemoveReference(CGameObject* iObject);

    CSystemCursor mSystemCursor;
    CGameCursor mGameCursor;
    const std::map<uint32_t, CSystemCursorEntry>& mSystemCursors;
    CCursor* mActive = nullptr;
    CGameObject* mReferences[3] = {nullptr, nullptr, nullptr};
    bool mVisible = true;
    bool mLocked = false;
    bool mUseSystemCursor = false;
    bool mRefreshSuppressed = false;
    // How many of the three references point at each object: the slot listens once to each.
    std::unordered_map<CGameObject*, int> mReferenceCounts;
};

} // namespace Engine
