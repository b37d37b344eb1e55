/*
 * Builds a scrolling, selectable list out of two inner controls that the box owns: a content
 * window with a label for each row, and a scroll bar. Layout places the rows, the content and the
 * bar from the stored properties, so setters and row changes lead there. Mouse events of rows and
 * bar come back through OnGameObjectEvent and become a selection change or a new scroll position.
 * The row and selection lists hold bare pointers into the content, so code that copies or reads in
 * new content rebuilds them with CollectItems. A selection change runs a script that may call back
 * into the box, so both lists are updated first.
 */
#include "gui/GUIListBox.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cstring>
#include <numbers>

#include "core/Panic.h"
#include "gui/GUILabel.h"
#include "gui/GUIScrollBar.h"
#include "gui/GUIWindow.h"
#include "render/Renderer.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObjectCollectVisitor.h"
#include "script/LuaMan.h"

namespace Engine
{

namespace
{

// Lower limits applied by the setters. At the minimum box width of 20, half the box is 10, so the
// bar's lower limit and its half-box upper limit meet but do not cross.
constexpr float kMinWidth = 20.0f;
constexpr float kMinScrollWidth = 10.0f;
constexpr float kMinScrollBtnSize = 10.0f;
// The bar's own x axis, turned a quarter clockwise, points down the box.
constexpr float kScrollAngle = -std::numbers::pi_v<float> / 2.0f;

// Whether drawing with iTo would look the same as with iFrom: copying then changes nothing.
bool SameLook(CMaterial& iFrom, CMaterial& iTo)
{
    // Only two plain CMaterialImp looks can compare equal. Another implementation type may hold
    // state that is not compared here, so it counts as different and the caller copies it.
    if (iFrom.GetTexRect() != iTo.GetTexRect() || iFrom.GetColor() != iTo.GetColor() ||
        iFrom.GetImp()->GetTypeId() != iTo.GetImp()->GetTypeId() ||
        iFrom.GetImp()->GetTypeId() != CMaterialImp::kTypeId)
        return false;
    return iFrom.GetImp()->mTextureId.GetValue() == iTo.GetImp()->mTextureId.GetValue();
}

} // namespace

CGUIListBox::CGUIListBox(const std::string& iName)
    : CGUIControl(iName), mItemHeight("item_height", 20.0f, 0.0f),
      mScrollPosition("scroll_position", 0.0f, 0.0f), mScrollWidth("scroll_width", 10.0f, 0.0f),
      mScrollBtnSize("scroll_btn_size", 10.0f, 0.0f), mItemFont("item_font", "", ""),
      mSelItemFont("selitem_font", "", ""), mItemTextColor("item_text_color", CRGBA::Black(), CRGBA::Black()),
      mSelItemTextColor("selitem_text_color", CRGBA::White(), CRGBA::White()),
      mMultiselect("multiselect", false, false), mOnSelectionChanged("on_selection_changed", "", ""),
      mItemMaterial("item_material_"), mSelItemMaterial("selitem_material_"),
      mContent(std::make_unique<CGUIWindow>()), mScroll(std::make_unique<CGUIScrollBar>())
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    mSize.SetSetter(this, &CGUIListBox::SetSizeValue);
    mEnabled.SetSetter(this, &CGUIListBox::SetEnabledValue);
    mItemHeight.SetSetter(this, &CGUIListBox::SetItemHeight);
    mScrollPosition.SetSetter(this, &CGUIListBox::SetScrollPosition);
    mScrollWidth.SetSetter(this, &CGUIListBox::SetScrollWidth);
    mScrollBtnSize.SetSetter(this, &CGUIListBox::SetScrollBtnSize);
    mMultiselect.SetSetter(this, &CGUIListBox::SetMultiselect);
    // Fonts and text colours use a change callback instead of a setter: they need no clamping,
    // only a restyle of the rows that show them.
    mItemFont.SetOnChanged(this, &CGUIListBox::OnUnselectedLookChanged);
    mItemTextColor.SetOnChanged(this, &CGUIListBox::OnUnselectedLookChanged);
    mSelItemFont.SetOnChanged(this, &CGUIListBox::OnSelectedLookChanged);
    mSelItemTextColor.SetOnChanged(this, &CGUIListBox::OnSelectedLookChanged);
    for (CProperty* property : std::initializer_list<CProperty*>{
             &mItemHeight, &mScrollPosition, &mScrollWidth, &mScrollBtnSize, &mItemFont, &mSelItemFont,
             &mItemTextColor, &mSelItemTextColor, &mMultiselect, &mOnSelectionChanged})
        GetProperties().Add(property);
    // Changes inside either material arrive in OnMaterialChanged, which restyles the rows
    // concerned.
    mItemMaterial.SetListener(this);
    mSelItemMaterial.SetListener(this);
    mContent->SetEventListener(this);
    mScroll->SetEventListener(this);
    Layout();
}

CGUIListBox::~CGUIListBox()
{
    // Items still waiting in the destroy queue outlive the box: they no longer report to it.
    for (CGUILabel* item : mItems)
        item->SetEventListener(nullptr);
    // The materials are still members at this point; unhooking them first keeps their teardown
    // from calling into a half-destroyed box.
    mItemMaterial.SetListener(nullptr);
    mSelItemMaterial.SetListener(nullptr);
}

// The two row materials are asked before the base, so a name they recognise hides a base property
// of the same name.
CProperty* CGUIListBox::FindProperty(const std::string& iName)
{
    if (CProperty* property = mItemMaterial.FindProperty(iName))
        return property;
    if (CProperty* property = mSelItemMaterial.FindProperty(iName))
        return property;
    return CGUIControl::FindProperty(iName);
}

void CGUIListBox::SetSizeValue(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue)
{
    // Only the width has a lower limit: a size of 15 by 5 is stored as 20 by 5.
    iProperty.StoreValue(CVector2(std::max(iValue.x, kMinWidth), iValue.y));
    // The scroll bar takes at most half the box.
    mScrollWidth.SetValue(mScrollWidth.GetValue());
}

void CGUIListBox::SetEnabledValue(CSimpleProperty<bool>& iProperty, const bool& iValue)
{
    iProperty.StoreValue(iValue);
    // The bar keeps its own enabled flag, so it has to be told; the rows' flags are left alone.
    mScroll->mEnabled.SetValue(iValue);
}

void CGUIListBox::SetItemHeight(CSimpleProperty<float>& iProperty, const float& iValue)
{
    iProperty.StoreValue(iValue);
    Layout();
}

void CGUIListBox::SetScrollPosition(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // Layout passes the new position on to the bar, and only when the bar's value differs. A
    // position that came from the bar therefore does not bounce back to it.
    iProperty.StoreValue(iValue);
    Layout();
}

void CGUIListBox::SetScrollWidth(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // In a box 200 wide, 5 becomes 10, 30 stays 30 and 150 becomes 100. The limited value is what
    // gets stored, so a bar narrowed together with its box does not widen again when the box does.
    iProperty.StoreValue(iValue < kMinScrollWidth ? kMinScrollWidth : std::min(iValue, GetSize().x / 2.0f));
    Layout();
}

void CGUIListBox::SetScrollBtnSize(CSimpleProperty<float>& iProperty, const float& iValue)
{
    // The value is read back from the bar, so the property holds the size the bar really took,
    // including an adjustment of its own.
    mScroll->mBtnSize.SetValue(std::max(iValue, kMinScrollBtnSize));
    iProperty.StoreValue(mScroll->mBtnSize.GetValue());
}

void CGUIListBox::SetMultiselect(CSimpleProperty<bool>& iProperty, const bool& iValue)
{
    // Stored before the selection is cleared, so the handler already sees the new mode. A single
    // selected row survives the switch; with two or more, none is kept.
    iProperty.StoreValue(iValue);
    if (!iValue && mSelection.size() > 1)
        ClearSelection();
}

void CGUIListBox::Layout()
{
    if (!mContent || !mScroll)
        return;
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    // Edges in the box's local units, with y pointing up. A 200 by 100 box with a zero pivot, a
    // bar of 10 and three rows of 20 gives left -100, right 100, top 50 and a content of 190 by
    // 60. At scroll position 30 the content's top lies at 80, which is 30 above the box.
    const float left = -size.x / 2.0f - pivot.x, right = size.x / 2.0f - pivot.x;
    const float top = size.y / 2.0f - pivot.y;
    const float scrollWidth = mScrollWidth.GetValue(), itemHeight = mItemHeight.GetValue();
    const float contentWidth = size.x - scrollWidth;
    const float contentHeight = itemHeight * float(mItems.size());

    // The content hangs down from the box's top, moved up by the scroll position.
    mContent->mSize.SetValue({contentWidth, contentHeight});
    // With this pivot the content's origin is its top left corner: the left edge is -w/2 + w/2 = 0
    // and the top edge h/2 - h/2 = 0. The rows use the same pivot, so their positions are plain
    // offsets down from the content's top.
    mContent->mPivot.SetValue({-contentWidth / 2.0f, contentHeight / 2.0f});
    mContent->mPosition.SetValue({left, top + mScrollPosition.GetValue()});
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        CGUILabel* item = mItems[i];
        item->mSize.SetValue({contentWidth, itemHeight});
        item->mPivot.SetValue({-contentWidth / 2.0f, itemHeight / 2.0f});
        // Row 0 sits at 0, row 1 at -20, row 2 at -40 for a height of 20.
        item->mPosition.SetValue({0.0f, -float(i) * itemHeight});
    }

    // The bar runs down the right edge.
    mScroll->mPivot.SetValue({-size.y / 2.0f, -scrollWidth / 2.0f});
    // Sizes are given for the unturned bar: its length, the box's height, runs along x and its
    // thickness along y. The pivot puts the origin at the lower left corner, which the quarter
    // turn makes the upper left, so the bar starts one thickness in from the right edge.
    mScroll->mSize.SetValue({size.y, scrollWidth});
    mScroll->mPosition.SetValue({right - scrollWidth, top});
    // A description of the bar may turn it another way.
    if (mScroll->GetAngle() != kScrollAngle)
        mScroll->mAngle.SetValue(kScrollAngle);
    // The bar counts in the same units as the content: a large step is one box height and a small
    // step one row. The range is set before the value, so a new position meets the new range.
    mScroll->mMax.SetValue(contentHeight);
    mScroll->mLargeChange.SetValue(size.y);
    mScroll->mSmallChange.SetValue(itemHeight);
    mScroll->mBtnSize.SetValue(mScrollBtnSize.GetValue());
    // Only a real change runs the bar's own handler.
    if (mScroll->mValue.GetValue() != mScrollPosition.GetValue())
        mScroll->mValue.SetValue(mScrollPosition.GetValue());
}

void CGUIListBox::Style(CGUILabel& iItem, bool iSelected)
{
    // The shared material is copied into the label's own one, so later changes to the shared one
    // reach the row only through another call here.
    CMaterial& material = iSelected ? mSelItemMaterial : mItemMaterial;
    CMaterial* own = iItem.GetMaterial(0);
    if (own && !SameLook(material, *own))
        own->CopyFrom(material);
    iItem.mTextColor.SetValue(iSelected ? mSelItemTextColor.GetValue() : mItemTextColor.GetValue());
    iItem.mFontName.SetValue(iSelected ? mSelItemFont.GetValue() : mItemFont.GetValue());
}

// Touches only the rows whose state matches, so a change to the selected look leaves unselected
// rows as they are, and the reverse.
void CGUIListBox::RestyleItems(bool iSelected)
{
    for (CGUILabel* item : mItems)
        if (IsSelected(item) == iSelected)
            Style(*item, iSelected);
}

bool CGUIListBox::IsSelected(const CGUILabel* iItem) const
{
    return std::find(mSelection.begin(), mSelection.end(), iItem) != mSelection.end();
}

CGUILabel* CGUIListBox::GetItem(int32_t iIndex) const
{
    // The sign is tested before the conversion, since -1 as size_t would be a huge number. Callers
    // rely on null for a bad index.
    return iIndex >= 0 && size_t(iIndex) < mItems.size() ? mItems[size_t(iIndex)] : nullptr;
}

int32_t CGUIListBox::IndexOf(const CGameObject* iItem) const
{
    // The list holds no null, so a null pointer gives -1 just as a foreign object does;
    // Deserialize relies on this for names that match nothing.
    auto found = std::find(mItems.begin(), mItems.end(), iItem);
    return found == mItems.end() ? -1 : static_cast<int32_t>(found - mItems.begin());
}

bool CGUIListBox::IsItemSelected(int32_t iIndex) const
{
    CGUILabel* item = GetItem(iIndex);
    return item && IsSelected(item);
}

void CGUIListBox::RunSelectionChanged()
{
    // The script may add, remove or select rows before this returns. Callers finish their own
    // changes first and must not trust earlier indices afterwards.
    if (!AreLuaHandlersEnabled() || mOnSelectionChanged.GetValue().empty())
        return;
    // A copy: the handler may change the very property it came from.
    if (CLuaMan* lua = CLuaMan::Instance())
        lua->Execute(std::string(mOnSelectionChanged.GetValue()));
}

// Rebuilds the row list from the content's labels in their child order, skipping children of other
// kinds, and hooks up their events. The selection ends up empty without the handler running;
// callers that need one restore it afterwards.
void CGUIListBox::CollectItems()
{
    mItems.clear();
    mSelection.clear();
    for (CGameObject* child : mContent->GetChildren().GetOrder())
        if (child->IsOfClass(CGUILabel::kClassBit))
            if (auto* item = dynamic_cast<CGUILabel*>(child))
            {
                item->SetEventListener(this);
                mItems.push_back(item);
            }
}

void CGUIListBox::Detach(CGUILabel* iItem)
{
    // Both lists drop the pointer before the label is queued for destruction, so neither can be
    // left pointing at freed memory.
    mItems.erase(std::remove(mItems.begin(), mItems.end(), iItem), mItems.end());
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), iItem), mSelection.end());
    // Its own handler may be the one running: it reports nothing more and is freed after the frame.
    iItem->SetEventListener(nullptr);
    CDestroyQueue::Destroy(iItem);
}

bool CGUIListBox::AddItem(const std::u16string& iText)
{
    // The name must be unique within the content because a saved selection refers to its rows by
    // name.
    auto item = std::make_unique<CGUILabel>(mContent->GetChildren().MakeUniqueName("item"));
    item->mTextProperty.SetValue(iText);
    item->mBoxBoundary.SetValue(true);
    if (!mContent->GetChildren().Add(item.get()))
    {
        // The label was never shown or handed out: it goes now rather than hang on outside the content.
        Panic("Error adding item to listbox", "GUIListBox", __LINE__);
        return false;
    }
    // The content has accepted the label, so the local owner lets go; until this point a refusal
    // frees it on return.
    CGUILabel* added = item.release();
    added->SetEventListener(this);
    added->OnLoaded();
    Style(*added, false);
    mItems.push_back(added);
    Layout();
    return true;
}

bool CGUIListBox::DeleteItem(int32_t iIndex)
{
    CGUILabel* item = GetItem(iIndex);
    if (!item)
        return false;
    // Asked before Detach, which also takes the item out of the selection.
    const bool wasSelected = IsSelected(item);
    // The list is whole again before any handler sees it.
    Detach(item);
    Layout();
    if (wasSelected)
        RunSelectionChanged();
    return true;
}

void CGUIListBox::ClearItems()
{
    // A copy of the child list, so that destroying children cannot disturb the loop. It covers
    // children that are not rows too.
    std::vector<CGameObject*> children = mContent->GetChildren().GetObjects();
    for (CGUILabel* item : mItems)
        item->SetEventListener(nullptr);
    mItems.clear();
    mSelection.clear();
    for (CGameObject* child : children)
        CDestroyQueue::Destroy(child);
    Layout();
    // Runs even when nothing was selected or the list was already empty.
    RunSelectionChanged();
}

// In single mode the old selection is cleared first, so moving from row 1 to row 2 runs the
// handler twice: once with nothing selected, then with row 2. Selecting the row that is already
// selected does the same. In multiselect mode an already selected row gives false and runs
// nothing.
bool CGUIListBox::SelectItem(int32_t iIndex)
{
    // The pointer is kept rather than the index, because the handler run by ClearSelection may
    // shift the rows.
    CGUILabel* item = GetItem(iIndex);
    if (!item)
        return false;
    if (!mMultiselect.GetValue())
    {
        ClearSelection();
        // The handler may have removed the item, or selected it itself.
        if (IndexOf(item) < 0)
            return false;
    }
    if (IsSelected(item))
        return false;
    Style(*item, true);
    mSelection.push_back(item);
    RunSelectionChanged();
    return true;
}

bool CGUIListBox::DeselectItem(int32_t iIndex)
{
    CGUILabel* item = GetItem(iIndex);
    if (!item || !IsSelected(item))
        return false;
    Style(*item, false);
    mSelection.erase(std::remove(mSelection.begin(), mSelection.end(), item), mSelection.end());
    RunSelectionChanged();
    return true;
}

// Restyles the selected rows as plain ones and runs the handler, even if nothing was selected.
void CGUIListBox::ClearSelection()
{
    std::vector<CGUILabel*> selection;
    // Swapped out first: the member list is already empty while rows are restyled and the script
    // runs, and the loop walks a list nothing else can change.
    selection.swap(mSelection);
    for (CGUILabel* item : selection)
        Style(*item, false);
    RunSelectionChanged();
}

void CGUIListBox::OnGameObjectEvent(CGameObject* iObject, int iEvent)
{
    if (iObject == mScroll.get())
    {
        // Following moves as well as the release keeps the rows scrolling while the bar is
        // dragged.
        if (iEvent == EventMouseMove || iEvent == EventMouseUp)
            mScrollPosition.SetValue(mScroll->mValue.GetValue());
        return;
    }
    // Rows react to the release, not the press.
    if (iEvent != EventMouseUp || !iObject || !iObject->IsOfClass(CGUILabel::kClassBit))
        return;
    const int32_t index = IndexOf(iObject);
    if (index < 0)
        return;
    // With multiselect a click toggles the row; in single mode it can only select, so a click
    // never leaves the list without a selection by itself.
    if (mMultiselect.GetValue() && IsItemSelected(index))
        DeselectItem(index);
    else
        SelectItem(index);
}

void CGUIListBox::UpdateWorldTransform()
{
    CGUIControl::UpdateWorldTransform();
    if (!mContent || !mScroll)
        return;
    // The two inner controls take the box's world matrix as their parent's, so it must be current
    // before it is handed on.
    mContent->SetParentWorldMatrix(GetWorldMatrix());
    mScroll->SetParentWorldMatrix(GetWorldMatrix());
}

void CGUIListBox::UpdateBounds()
{
    CGUIControl::UpdateBounds();
    Layout();
}

// Draws back to front: the box's sprite, the rows clipped to the box, then the bar outside the
// clip.
void CGUIListBox::Draw()
{
    CGUIControl::Draw();
    CRenderer* renderer = CRenderer::Instance();
    if (!renderer)
        return;
    // The box's quad as its sprite draws it, so the items end where the box does.
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    // Lower left corner; the four corners then run counterclockwise. A 200 by 100 box with zero
    // pivot and offset starts at (-100, -50).
    const float x0 = -pivot.x + GetQuadOffset().x - size.x / 2.0f;
    const float y0 = -pivot.y + GetQuadOffset().y - size.y / 2.0f;
    const CVector2 quad[4] = {{x0, y0}, {x0 + size.x, y0}, {x0 + size.x, y0 + size.y}, {x0, y0 + size.y}};
    // The clip quad is in local units, so the box's matrix has to be set before it is pushed.
    renderer->SetModelViewMatrix(GetWorldMatrix());
    renderer->PushClip(quad);
    mContent->Render();
    // Rendering the rows may leave another matrix set; PopClip gets the same one PushClip had.
    renderer->SetModelViewMatrix(GetWorldMatrix());
    renderer->PopClip();
    mScroll->Render();
}

// Asks in the reverse of the drawing order, so whatever is on top wins: the bar, then the rows,
// then the box itself.
CGameObject* CGUIListBox::HitTest(const CVector2& iPoint)
{
    if (!IsVisible())
        return nullptr;
    if (CGameObject* hit = mScroll->HitTest(iPoint))
        return hit;
    // Items scrolled out of the box are out of reach.
    if (ContainsPointInBox(iPoint))
        if (CGameObject* hit = mContent->HitTest(iPoint))
            return hit;
    return CGUIControl::HitTest(iPoint);
}

void CGUIListBox::CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits)
{
    if (!IsVisible())
        return;
    // Hits are added in drawing order, back to front, the opposite of HitTest.
    CGUIControl::CollectHits(iPoint, ioHits);
    if (ContainsPointInBox(iPoint))
        mContent->CollectHits(iPoint, ioHits);
    mScroll->CollectHits(iPoint, ioHits);
}

void CGUIListBox::CollectInnerObjects(std::vector<CGameObject*>& oInner) const
{
    CGameObjectCollectVisitor visitor;
    mContent->Accept(visitor);
    // Appends to whatever the caller has already gathered.
    oInner.insert(oInner.end(), visitor.GetObjects().begin(), visitor.GetObjects().end());
    oInner.push_back(mScroll.get());
}

void CGUIListBox::ClearInnerNames()
{
    // Reading or copying can bring names into the inner controls; they are emptied directly,
    // bypassing any setter.
    mContent->mName.StoreValue(std::string());
    mScroll->mName.StoreValue(std::string());
}

bool CGUIListBox::ReadXml(const pugi::xml_node& iElement)
{
    // Both materials are reset first, so nothing from an earlier element remains where this one is
    // silent.
    mItemMaterial.Reset();
    mItemMaterial.ReadXml(iElement);
    mSelItemMaterial.Reset();
    mSelItemMaterial.ReadXml(iElement);
    for (pugi::xml_node child : FindChild(iElement, "INTERNAL").children())
    {
        const char* name = FindAttribute(child, "name").value();
        // The name attribute decides which inner control an element describes; elements with
        // another name are skipped.
        CGameObject* inner = std::strcmp(name, "scroll") == 0    ? static_cast<CGameObject*>(mScroll.get())
                             : std::strcmp(name, "content") == 0 ? static_cast<CGameObject*>(mContent.get())
                                                                 : nullptr;
        if (inner && !inner->ReadXml(child))
            return false;
    }
    ClearInnerNames();
    CollectItems();
    if (!CGUIControl::ReadXml(iElement))
        return false;
    // Styled only after the base has read the properties, since the rows' font and text colour are
    // among them. The selection is empty here, so the plain look fits each row.
    for (CGUILabel* item : mItems)
        Style(*item, false);
    return true;
}

void CGUIListBox::PreloadResources(bool iDeferred)
{
    CGUIControl::PreloadResources(iDeferred);
    mItemMaterial.Load(iDeferred);
    mSelItemMaterial.Load(iDeferred);
    mContent->PreloadResources(iDeferred);
    mScroll->PreloadResources(iDeferred);
}

void CGUIListBox::OnLocaleChanged()
{
    CGUIControl::OnLocaleChanged();
    mItemMaterial.OnLocaleChanged();
    mSelItemMaterial.OnLocaleChanged();
    mContent->OnLocaleChanged();
    mScroll->OnLocaleChanged();
}

void CGUIListBox::OnLoaded()
{
    CGUIControl::OnLoaded();
    // Loaded values are stored without their setters, so what those would have done, passing on
    // the enabled flag and laying out, is done here.
    mScroll->mEnabled.SetValue(IsEnabled());
    Layout();
    UpdateWorldTransform();
}

void CGUIListBox::CopyFrom(CGameObject& iOther)
{
    CGUIControl::CopyFrom(iOther);
    // From an object of another class only the base part is copied, and copying from itself stops
    // here before the rows are touched.
    auto* other = dynamic_cast<CGUIListBox*>(&iOther);
    if (!other || other == this)
        return;
    mItemMaterial.CopyFrom(other->mItemMaterial);
    mSelItemMaterial.CopyFrom(other->mSelItemMaterial);
    // The old items may have a handler running: the content's copy sends them to the destroy queue.
    for (CGUILabel* item : mItems)
        item->SetEventListener(nullptr);
    mContent->CopyFrom(*other->mContent);
    mContent->OnLoaded();
    mScroll->CopyFrom(*other->mScroll);
    mScroll->OnLoaded();
    ClearInnerNames();
    // The old pointers are replaced before the selection is carried over by index: rows 2 and 0
    // selected in the source become rows 2 and 0 here, in that order. The handler does not run.
    CollectItems();
    // The copies stand in the originals' places.
    for (CGUILabel* selected : other->mSelection)
        if (CGUILabel* item = GetItem(other->IndexOf(selected)))
            mSelection.push_back(item);
    Layout();
    UpdateWorldTransform();
}

void CGUIListBox::OnMaterialChanged(CMaterial* iMaterial)
{
    if (iMaterial == &mItemMaterial)
        RestyleItems(false);
    else if (iMaterial == &mSelItemMaterial)
        RestyleItems(true);
    else
        CGUIControl::OnMaterialChanged(iMaterial);
}

// The order is the base record, the two materials, the content, the bar, then the selection as a
// count and names. Deserialize reads the same order, so the two must change together.
bool CGUIListBox::Serialize(CStream& iStream)
{
    if (!CGUIControl::Serialize(iStream) || !mItemMaterial.Serialize(iStream) ||
        !mSelItemMaterial.Serialize(iStream) || !SerializeObject(*mContent, iStream) ||
        !SerializeObject(*mScroll, iStream))
        return false;
    uint32_t count = static_cast<uint32_t>(mSelection.size());
    if (!iStream.WriteValue(count))
        return false;
    for (CGUILabel* item : mSelection)
        if (!WriteString(iStream, item->GetName()))
            return false;
    return true;
}

bool CGUIListBox::Deserialize(CStream& iStream)
{
    // The content is read anew: nothing may keep pointing at the items it had.
    for (CGUILabel* item : mItems)
        item->SetEventListener(nullptr);
    mItems.clear();
    mSelection.clear();
    if (!CGUIControl::Deserialize(iStream) || !mItemMaterial.Deserialize(iStream) ||
        !mSelItemMaterial.Deserialize(iStream) || !DeserializeObject(*mContent, iStream) ||
        !DeserializeObject(*mScroll, iStream))
        return false;
    // Must come before the names are read, because they are looked up among the new rows.
    CollectItems();
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    // The count is the stream's word: names are read one at a time, and each must be an item.
    for (uint32_t i = 0; i < count; ++i)
    {
        std::string name;
        if (!ReadString(iStream, name))
            return false;
        // A name that matches nothing, or a child that is not a row, gives -1 and fails the read.
        const int32_t index = IndexOf(mContent->GetChildren().FindByName(name));
        if (index < 0)
            return false;
        // A repeated name is accepted but adds nothing: a count of 2 with the same name twice
        // selects one row.
        if (!IsItemSelected(index))
            mSelection.push_back(mItems[size_t(index)]);
    }
    // Restyling waits until the whole selection is known, so each row gets its final look in one
    // pass; the handler is not run.
    for (CGUILabel* item : mItems)
        Style(*item, IsSelected(item));
    return true;
}

} // namespace Engine
