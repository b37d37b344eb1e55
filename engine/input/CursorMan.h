#pragma once
// The game's pointers: the drawn game cursors of "Cursors/Cursors.xml" (ordinary objects that belong to
// no pack), the system cursors made from the ".cur" files of "SystemCursors", the primary and secondary
// slots, and the object under the mouse, whose cursor the primary slot follows.

#include <cstdint>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/Serializable.h"
#include "input/HoverTracker.h"
#include "input/PrimaryCursorSlot.h"
#include "input/SecondaryCursorSlot.h"
#include "platform/CursorDevice.h"
#include "scene/GameCursorLookup.h"

namespace Engine
{

class CGameObject;

class CCursorMan : public ISerializable, public IGameCursorLookup
{
public:
    // The platform's device unless one is given (tests give their own).
    explicit CCursorMan(std::unique_ptr<CCursorDevice> iDevice = nullptr);
    ~CCursorMan() override;
    CCursorMan(const CCursorMan&) = delete;
    CCursorMan& operator=(const CCursorMan&) = delete;

    // System cursors, game cursors and their defaults, then the player's choice of system cursors.
    void Init(bool iUseSystemCursor);
    // Every ".cur" file of the assets folder "SystemCursors", by the CRC-32 of its file name (extension
    // included). A file that cannot be read is reported by name and left out.
    void LoadSystemCursors();
    // The cursors of "Cursors/Cursors.xml" and its "default_cursor" and "default_system_cursor"; false
    // when there is no such file, it does not parse or has no "LAYER".
    bool LoadCursors();
    // What "Cursors/Cursors.xml" holds: the default names and the cursors in the order written.
    struct CCursorList
    {
        std::string defaultCursor;
        std::string defaultSystemCursor;
        std::vector<std::unique_ptr<CGameObject>> cursors;
    };
    // Reads a parsed "Cursors/Cursors.xml"; false when it has no "LAYER".
    static bool ReadDescription(const pugi::xml_node& iRoot, CCursorList& oList);
    // Both slots let go, the hovered object is left, every game cursor is destroyed.
    void Clear();
    // The arrow back in place, then every system cursor destroyed.
    void ClearSystemCursors();

    CGameObject* FindGameCursor(const std::string& iName) const;
    CGameObject* FindGameCursor(uint32_t iNameCrc) override;
    // Whether the object is the game cursor its name finds.
    bool IsGameCursor(const CGameObject* iObject) const;
    const CSystemCursorEntry* FindSystemCursor(const std::string& iFileName) const;
    const std::map<uint32_t, std::unique_ptr<CGameObject>>& GetGameCursors() const { return mGameCursors; }
    const std::map<uint32_t, CSystemCursorEntry>& GetSystemCursors() const { return mSystemCursors; }

    // The frame's object under the mouse: leave and enter calls when it changed.
    void SetHovered(CGameObject* iObject) { mHover.SetHovered(iObject); }
    CGameObject* GetHovered() const { return mHover.GetHovered(); }
    CHoverTracker& GetHoverTracker() { return mHover; }

    // Per frame, after the objects' updates: unless the primary slot is locked it takes the hovered
    // object's cursor; then both slots update.
    void Update();
    // Secondary first, so the primary pointer is on top.
    void Render();
    void OnMouseMove();
    void OnMouseEnter();
    void OnMouseLeave();

    // The objects serving as drawn cursors, which never take clicks or hover.
    void GetCursorObjects(CGameObject*& oPrimary, CGameObject*& oSecondary) const;
    bool IsCursorObject(const CGameObject* iObject) const;
    // Takes the cursor objects out of a picker's hit list.
    void RemoveCursorObjects(std::vector<CGameObject*>& ioHits) const;

    CPrimaryCursorSlot& GetPrimary() { return mPrimary; }
    CSecondaryCursorSlot& GetSecondary() { return mSecondary; }
    CCursorDevice& GetDevice() { return *mDevice; }

    // The game cursors in key order, both slots' flags, and the names of the default and script cursors
    // when they are game cursors.
    bool Serialize(CStream& iStream) override;
    // Replaces the game cursors and flags by the saved ones; false at the first record that cannot be
    // read, with the cursors read so far kept.
    bool Deserialize(CStream& iStream) override;

private:
    std::unique_ptr<CCursorDevice> mDevice;
    std::map<uint32_t, std::unique_ptr<CGameObject>> mGameCursors;
    std::map<uint32_t, CSystemCursorEntry> mSystemCursors;
    CPrimaryCursorSlot mPrimary;
    CSecondaryCursorSlot mSecondary;
    CHoverTracker mHover;
};

} // namespace Engine
