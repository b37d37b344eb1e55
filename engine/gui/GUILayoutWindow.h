#pragma once
// A scrollable window whose content is a grid of items: copies of location or GUI objects, laid out in
// rows or columns, each known by the ID of the object it was copied from. Clicks on an item run the
// window's item handlers with the item's name.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gui/GUIScrollableWindow.h"

namespace Engine
{

class CGUILayoutWindow : public CGUIScrollableWindow
{
public:
    static constexpr int32_t kKind = 23;
    static constexpr uint32_t kClassBit = 0x1000000;

    // One item: the copy in the content and the ID of its source in the space it came from (−1 in the
    // other); index is its place in the grid.
    struct CItem
    {
        CGameObject* object;
        int32_t locationId;
        int32_t guiId;
        int32_t index;
    };

    explicit CGUILayoutWindow(const std::string& iName = std::string());
    ~CGUILayoutWindow() override;

    const char* GetTypeName() const override { return "LAYOUTWINDOW"; }
    bool AttachKeepingWorld(CGameObject* iChild) override;
    bool ReadXml(const pugi::xml_node& iElement) override;
    void OnLoaded() override;
    void CopyFrom(CGameObject& iOther) override;
    // After the scrollable window's part: the object maps as (ID, path) pairs, then the items' ID pairs.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;
    void OnGameObjectEvent(CGameObject* iObject, int iEvent) override;

    // A copy of the source as a new item, replacing an item copied from the same ID; false when the
    // source is missing or has no ID, or the content refuses the copy (which is then destroyed).
    bool AddItem(CGameObject* iSource, bool iFromLocation);
    // Detaches the item at once and destroys it at the end of the frame; false for an unknown ID.
    bool DeleteItem(int32_t iId, bool iFromLocation);
    void ClearItems();
    // A copy of the source as a child of an object inside the items; false when the target is not found or
    // refuses the copy (which is then destroyed).
    bool AddChild(CGameObject* iSource, int32_t iTargetId, bool iTargetFromLocation,
                  bool iSourceFromLocation);
    // False when either object is not found or the child is not a child of that parent.
    bool DeleteChild(int32_t iChildId, bool iChildFromLocation, int32_t iParentId, bool iParentFromLocation);
    // Destroys the children of an object inside the items; false when it is not found.
    bool ClearChildren(int32_t iId, bool iFromLocation);
    // An object inside the items (an item, a descendant or an added child) by its ID in that space.
    CGameObject* FindObject(int32_t iId, bool iFromLocation) const;
    // The item copied from that ID, or null.
    const CItem* FindItem(int32_t iId, bool iFromLocation) const;
    const std::vector<CItem>& GetItems() const { return mItems; }
    // Places the content's children on the grid and sizes the content to fit.
    void Layout();

    CSimpleProperty<bool> mVertical;
    CSimpleProperty<int32_t> mRowSize;
    CSimpleProperty<CVector2> mItemSize;
    CSimpleProperty<CVector2> mItemOffset;
    CSimpleProperty<CVector2> mContentOffset;
    CSimpleProperty<std::string> mOnItemClick;
    CSimpleProperty<std::string> mOnItemMouseDown;
    CSimpleProperty<std::string> mOnItemMouseUp;

private:
    using ObjectMap = std::map<int32_t, CGameObject*>;

    void SetVertical(CSimpleProperty<bool>& iProperty, const bool& iValue);
    void SetRowSize(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue);
    void SetLayoutVector(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue);
    ObjectMap& Objects(bool iFromLocation) { return iFromLocation ? mLocationObjects : mGuiObjects; }
    const ObjectMap& Objects(bool iFromLocation) const
    {
        return iFromLocation ? mLocationObjects : mGuiObjects;
    }
    // A copy of the source made by the factory, or null.
    static std::unique_ptr<CGameObject> MakeCopy(CGameObject& iSource);
    void EnterTree(CGameObject* iRoot, bool iFromLocation);
    void ForgetTree(CGameObject* iRoot);
    // Takes an object out of the window's care: out of its parent at once, freed at the end of the frame.
    void Discard(CGameObject* iObject);
    void RebuildItemMaps();
    void ClearMaps();
    // The names leading from the content to the object, and back.
    std::vector<std::string> NamesFromContent(const CGameObject* iObject) const;
    CGameObject* FindInContent(const std::vector<std::string>& iNames);
    // Enters an object found by its names under its ID; false when it is not there or has another ID.
    bool Adopt(int32_t iId, const std::vector<std::string>& iNames, bool iFromLocation);
    // Adds the entry of an item already in the content; false when the pair names no such object.
    bool AdoptItem(int32_t iLocationId, int32_t iGuiId);
    void ListenToContent();

    std::vector<CItem> mItems;
    // Source ID → position in mItems.
    std::map<int32_t, size_t> mLocationItems;
    std::map<int32_t, size_t> mGuiItems;
    ObjectMap mLocationObjects;
    ObjectMap mGuiObjects;
    std::map<const CGameObject*, bool> mFromLocation;
};

} // namespace Engine
