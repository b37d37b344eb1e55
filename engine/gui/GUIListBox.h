#pragma once
// A column of text items that scrolls under a vertical scroll bar, with single or multiple selection.
// The items are labels inside a clipping window ("content"); the window and the scroll bar are the list
// box's own, not its children: it lays them out, draws, hit-tests, reads and saves them, and hears the
// mouse events of both and of every item.

#include <memory>
#include <string>
#include <vector>

#include "gui/GUIControl.h"
#include "scene/GameObjectEventListener.h"

namespace Engine
{

class CGUILabel;
class CGUIScrollBar;
class CGUIWindow;

class CGUIListBox : public CGUIControl, public IGameObjectEventListener
{
public:
    static constexpr int32_t kKind = 21;
    static constexpr uint32_t kClassBit = 0x200000;

    explicit CGUIListBox(const std::string& iName = std::string());
    ~CGUIListBox() override;

    const char* GetTypeName() const override { return "LISTBOX"; }
    // The item and selected-item materials' properties first, then the sprite's.
    CProperty* FindProperty(const std::string& iName) override;
    void UpdateWorldTransform() override;
    void UpdateBounds() override;
    // The box's sprite, the content cut off at the box's edges, then the scroll bar.
    void Draw() override;
    CGameObject* HitTest(const CVector2& iPoint) override;
    void CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits) override;
    bool CollectsHitsOutsideBounds() const override { return true; }
    // The content with its items and the scroll bar with its buttons.
    void CollectInnerObjects(std::vector<CGameObject*>& oInner) const override;
    // The two item materials, the inner objects from "INTERNAL" ("scroll", "content"; the content's
    // labels become the items), then the box itself.
    bool ReadXml(const pugi::xml_node& iElement) override;
    void PreloadResources(bool iDeferred) override;
    void OnLocaleChanged() override;
    void OnLoaded() override;
    void CopyFrom(CGameObject& iOther) override;
    void OnMaterialChanged(CMaterial* iMaterial) override;
    // The box's record, the two item materials, the content, the scroll bar, then the names of the
    // selected items.
    bool Serialize(CStream& iStream) override;
    bool Deserialize(CStream& iStream) override;

    // Moves by the scroll bar, and selection by a release on an item.
    void OnGameObjectEvent(CGameObject* iObject, int iEvent) override;

    // Appends an item showing iText; false (with a panic) when the content refuses it.
    bool AddItem(const std::u16string& iText);
    // False for an index outside the list. The item leaves at once and is freed at the end of the frame,
    // so its own handlers may ask for it.
    bool DeleteItem(int32_t iIndex);
    void ClearItems();
    // Each is false for an index outside the list or when the selection did not change.
    bool SelectItem(int32_t iIndex);
    bool DeselectItem(int32_t iIndex);
    void ClearSelection();

    int32_t GetItemCount() const { return static_cast<int32_t>(mItems.size()); }
    // The item at the index, or null outside the list.
    CGUILabel* GetItem(int32_t iIndex) const;
    // The item's place in the list, or -1.
    int32_t IndexOf(const CGameObject* iItem) const;
    bool IsItemSelected(int32_t iIndex) const;
    const std::vector<CGUILabel*>& GetItems() const { return mItems; }
    const std::vector<CGUILabel*>& GetSelection() const { return mSelection; }
    CGUIWindow& GetContent() { return *mContent; }
    CGUIScrollBar& GetScrollBar() { return *mScroll; }
    CMaterial& GetItemMaterial() { return mItemMaterial; }
    CMaterial& GetSelectedItemMaterial() { return mSelItemMaterial; }

    CSimpleProperty<float> mItemHeight;
    CSimpleProperty<float> mScrollPosition;
    CSimpleProperty<float> mScrollWidth;
    CSimpleProperty<float> mScrollBtnSize;
    CSimpleProperty<std::string> mItemFont;
    CSimpleProperty<std::string> mSelItemFont;
    CSimpleProperty<CRGBA> mItemTextColor;
    CSimpleProperty<CRGBA> mSelItemTextColor;
    CSimpleProperty<bool> mMultiselect;
    CSimpleProperty<std::string> mOnSelectionChanged;

private:
    void SetSizeValue(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue);
    void SetEnabledValue(CSimpleProperty<bool>& iProperty, const bool& iValue);
    void SetItemHeight(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetScrollPosition(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetScrollWidth(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetScrollBtnSize(CSimpleProperty<float>& iProperty, const float& iValue);
    void SetMultiselect(CSimpleProperty<bool>& iProperty, const bool& iValue);
    void OnUnselectedLookChanged(CProperty&) { RestyleItems(false); }
    void OnSelectedLookChanged(CProperty&) { RestyleItems(true); }

    void Layout();
    void Style(CGUILabel& iItem, bool iSelected);
    // Styles the selected or the unselected items again.
    void RestyleItems(bool iSelected);
    bool IsSelected(const CGUILabel* iItem) const;
    // Makes the content's labels the items, in the content's order; other children stay, unlisted.
    void CollectItems();
    // Takes the item out of the list, the selection and the content, to be freed at the end of the frame.
    void Detach(CGUILabel* iItem);
    void RunSelectionChanged();
    // The inner objects' names are the box's business, not the description's.
    void ClearInnerNames();

    CMaterial mItemMaterial;
    CMaterial mSelItemMaterial;
    std::unique_ptr<CGUIWindow> mContent;
    std::unique_ptr<CGUIScrollBar> mScroll;
    std::vector<CGUILabel*> mItems;
    std::vector<CGUILabel*> mSelection;
};

} // namespace Engine
