/*
 * Keeps copies of outside objects as items in a scrollable content and arranges them on a grid. A
 * source is copied, attached to the content, listed in mItems and entered with its whole tree in
 * ID maps, one for location objects and one for GUI objects. The maps hold plain pointers, so
 * whatever drops or rebuilds the content has to clear them too. Copying and loading restore the
 * maps first and the items second, because an item is looked up through the maps.
 */
#include "gui/GUILayoutWindow.h"

#include <algorithm>

#include "core/Serializable.h"
#include "gui/GUIScrollBar.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObjectCollectVisitor.h"
#include "scene/GameObjectFactory.h"
#include "storage/Stream.h"

namespace Engine
{

CGUILayoutWindow::CGUILayoutWindow(const std::string& iName)
    : CGUIScrollableWindow(iName), mVertical("vertical", false, false), mRowSize("row_size", 5, 1),
      mItemSize("item_size", CVector2(100.0f, 100.0f), CVector2(0.0f, 0.0f)),
      mItemOffset("item_offset", CVector2(10.0f, 10.0f), CVector2(0.0f, 0.0f)),
      mContentOffset("content_offset", CVector2(10.0f, 10.0f), CVector2(0.0f, 0.0f)),
      mOnItemClick("on_item_click", "", ""), mOnItemMouseDown("on_item_mouse_down", "", ""),
      mOnItemMouseUp("on_item_mouse_up", "", "")
{
    mKind = kKind;
    mClassFlags |= kClassBit;
    // With these setters a change to a grid property lays the content out again at once.
    mVertical.SetSetter(this, &CGUILayoutWindow::SetVertical);
    mRowSize.SetSetter(this, &CGUILayoutWindow::SetRowSize);
    mItemSize.SetSetter(this, &CGUILayoutWindow::SetLayoutVector);
    mItemOffset.SetSetter(this, &CGUILayoutWindow::SetLayoutVector);
    mContentOffset.SetSetter(this, &CGUILayoutWindow::SetLayoutVector);
    for (CProperty* property :
         std::initializer_list<CProperty*>{&mVertical, &mRowSize, &mItemSize, &mItemOffset, &mContentOffset,
                                           &mOnItemClick, &mOnItemMouseDown, &mOnItemMouseUp})
        GetProperties().Add(property);
    Layout();
}

CGUILayoutWindow::~CGUILayoutWindow() = default;

void CGUILayoutWindow::SetVertical(CSimpleProperty<bool>& iProperty, const bool& iValue)
{
    iProperty.StoreValue(iValue);
    Layout();
}

void CGUILayoutWindow::SetRowSize(CSimpleProperty<int32_t>& iProperty, const int32_t& iValue)
{
    // Layout divides by this number, so 0 or −3 is stored as 1.
    iProperty.StoreValue(std::max(iValue, 1));
    Layout();
}

void CGUILayoutWindow::SetLayoutVector(CSimpleProperty<CVector2>& iProperty, const CVector2& iValue)
{
    iProperty.StoreValue(iValue);
    Layout();
}

// Fills lines of mRowSize children one after another; a line is a row, or a column when mVertical
// is set. With 100 by 100 items, offsets and margins of 10, 5 per line and 7 children, the step is
// 110 and the horizontal content becomes 560 by 230.
void CGUILayoutWindow::Layout()
{
    CGUIWindow& content = GetContent();
    const size_t perLine = static_cast<size_t>(std::max(mRowSize.GetValue(), 1));
    const size_t count = content.GetChildren().GetCount();
    // Rounds up: 7 children at 5 per line give (7 + 4) / 5 = 2 lines. With no children the
    // division gives 0, and the content keeps the room of one line.
    const size_t lines = std::max<size_t>((count + perLine - 1) / perLine, 1);
    const CVector2& item = mItemSize.GetValue();
    const CVector2& offset = mItemOffset.GetValue();
    const CVector2& margin = mContentOffset.GetValue();
    const CVector2 step(item.x + offset.x, item.y + offset.y);
    const bool vertical = mVertical.GetValue();
    const float across = static_cast<float>(perLine), along = static_cast<float>(lines);
    // A line that is not full still takes its whole length. The margin is added once, at the
    // start; the far side ends with the offset after the last item.
    mContentSize.SetValue(vertical ? CVector2(step.x * along + margin.x, step.y * across + margin.y)
                                   : CVector2(step.x * across + margin.x, step.y * along + margin.y));
    // Counts the content's children, including those that are not listed in mItems.
    size_t place = 0;
    for (CGameObject* child : content.GetChildren().GetObjects())
    {
        const size_t line = place / perLine, slot = place % perLine;
        const float column = static_cast<float>(vertical ? line : slot);
        const float row = static_cast<float>(vertical ? slot : line);
        // The pivot is the upper left corner, so the position set below is that corner. Rows go
        // down while y grows upwards, hence the minus sign.
        child->mPivot.SetValue({-item.x / 2.0f, item.y / 2.0f});
        child->mSize.SetValue(item);
        child->mPosition.SetValue({margin.x + column * step.x, -(margin.y + row * step.y)});
        ++place;
    }
    // Erasing shifts the later items and AddItem enters new ones with index 0, so the indexes are
    // numbered afresh.
    for (size_t i = 0; i < mItems.size(); ++i)
        mItems[i].index = static_cast<int32_t>(i);
}

// CopyFrom brings the values before OnLoaded acts on them; a layout window, for one, places its
// children there. The caller owns the copy until a parent has taken it.
std::unique_ptr<CGameObject> CGUILayoutWindow::MakeCopy(CGameObject& iSource)
{
    std::unique_ptr<CGameObject> copy = CreateObjectByKind(iSource.GetKind(), "");
    if (!copy)
        return copy;
    copy->CopyFrom(iSource);
    copy->OnLoaded();
    copy->StartDeclaredAnimations();
    return copy;
}

// Enters the objects under their own IDs. A later object with the same ID in the same space takes
// over the map entry, while mFromLocation keeps a record of both.
void CGUILayoutWindow::EnterTree(CGameObject* iRoot, bool iFromLocation)
{
    CGameObjectCollectVisitor visitor;
    iRoot->Accept(visitor);
    for (CGameObject* object : visitor.GetObjects())
    {
        Objects(iFromLocation)[object->GetId()] = object;
        mFromLocation[object] = iFromLocation;
    }
}

// Has to run while the tree is still whole, since it walks the tree and reads the IDs to find the
// entries.
void CGUILayoutWindow::ForgetTree(CGameObject* iRoot)
{
    CGameObjectCollectVisitor visitor;
    iRoot->Accept(visitor);
    for (CGameObject* object : visitor.GetObjects())
    {
        auto flag = mFromLocation.find(object);
        if (flag == mFromLocation.end())
            continue;
        // The recorded flag picks the map, as the same ID may stand for different objects in the
        // two spaces.
        ObjectMap& objects = Objects(flag->second);
        // Another object may have come in under the same ID since; only this one leaves.
        auto entry = objects.find(object->GetId());
        if (entry != objects.end() && entry->second == object)
            objects.erase(entry);
        mFromLocation.erase(flag);
    }
}

// Leaves the maps and mItems alone: callers drop those entries first.
void CGUILayoutWindow::Discard(CGameObject* iObject)
{
    // A handler of the object, or of the window hearing it, may be the one running: it stays alive until
    // the end of the frame but reports to the window no more.
    if (CGameObject* parent = iObject->GetParent())
        parent->GetChildren().Remove(iObject);
    if (iObject->GetEventListener() == this)
        iObject->SetEventListener(nullptr);
    CDestroyQueue::Destroy(iObject);
}

// Positions go stale when an item is erased: with A, B and C listed and B erased, C moves from
// position 2 to 1.
void CGUILayoutWindow::RebuildItemMaps()
{
    mLocationItems.clear();
    mGuiItems.clear();
    for (size_t i = 0; i < mItems.size(); ++i)
    {
        if (mItems[i].locationId != kNoId)
            mLocationItems[mItems[i].locationId] = i;
        if (mItems[i].guiId != kNoId)
            mGuiItems[mItems[i].guiId] = i;
    }
}

void CGUILayoutWindow::ClearMaps()
{
    mItems.clear();
    mLocationItems.clear();
    mGuiItems.clear();
    mLocationObjects.clear();
    mGuiObjects.clear();
    mFromLocation.clear();
}

// A child attached from outside takes a place on the grid too, without becoming an item.
bool CGUILayoutWindow::AttachKeepingWorld(CGameObject* iChild)
{
    if (!CGUIScrollableWindow::AttachKeepingWorld(iChild))
        return false;
    Layout();
    return true;
}

bool CGUILayoutWindow::AddItem(CGameObject* iSource, bool iFromLocation)
{
    if (!iSource || iSource->GetId() == kNoId)
        return false;
    const int32_t id = iSource->GetId();
    // The earlier item lives until the end of the frame, so a source that is that item, or lies
    // inside it, can still be copied below.
    DeleteItem(id, iFromLocation);
    std::unique_ptr<CGameObject> copy = MakeCopy(*iSource);
    // Until attaching succeeds the unique_ptr owns the copy and destroys it on the way out;
    // afterwards it must be released.
    if (!copy || !AttachKeepingWorld(copy.get()))
        return false;
    CGameObject* item = copy.release();
    item->SetEventListener(this);
    mItems.push_back({item, iFromLocation ? id : kNoId, iFromLocation ? kNoId : id, 0});
    (iFromLocation ? mLocationItems : mGuiItems)[id] = mItems.size() - 1;
    EnterTree(item, iFromLocation);
    // Attaching has already laid out the grid, but before the item was listed; this run gives it
    // its index.
    Layout();
    return true;
}

bool CGUILayoutWindow::DeleteItem(int32_t iId, bool iFromLocation)
{
    std::map<int32_t, size_t>& items = iFromLocation ? mLocationItems : mGuiItems;
    auto found = items.find(iId);
    if (found == items.end())
        return false;
    CGameObject* item = mItems[found->second].object;
    // The map entries go while the tree is intact, the positions are rebuilt after the erase, and
    // the grid closes the gap once the object has left the content.
    ForgetTree(item);
    mItems.erase(mItems.begin() + static_cast<std::ptrdiff_t>(found->second));
    RebuildItemMaps();
    Discard(item);
    Layout();
    return true;
}

void CGUILayoutWindow::ClearItems()
{
    // The list and the maps are emptied before the first object is discarded, so a lookup made
    // meanwhile finds no departing item. Children of the content that are not items stay.
    std::vector<CItem> items;
    items.swap(mItems);
    ClearMaps();
    for (const CItem& item : items)
        Discard(item.object);
    Layout();
}

bool CGUILayoutWindow::AddChild(CGameObject* iSource, int32_t iTargetId, bool iTargetFromLocation,
                                bool iSourceFromLocation)
{
    CGameObject* target = FindObject(iTargetId, iTargetFromLocation);
    if (!iSource || !target)
        return false;
    std::unique_ptr<CGameObject> copy = MakeCopy(*iSource);
    if (!copy || !target->AttachKeepingWorld(copy.get()))
        return false;
    CGameObject* child = copy.release();
    // The copy is entered under its own source's space, which may differ from the target's. No
    // layout follows, since the grid places only direct children of the content.
    EnterTree(child, iSourceFromLocation);
    return true;
}

// An item itself cannot go this way: its parent is the content, which is not in the maps, so no
// parent ID matches.
bool CGUILayoutWindow::DeleteChild(int32_t iChildId, bool iChildFromLocation, int32_t iParentId,
                                   bool iParentFromLocation)
{
    CGameObject* child = FindObject(iChildId, iChildFromLocation);
    CGameObject* parent = FindObject(iParentId, iParentFromLocation);
    if (!child || !parent || child->GetParent() != parent)
        return false;
    ForgetTree(child);
    Discard(child);
    return true;
}

bool CGUILayoutWindow::ClearChildren(int32_t iId, bool iFromLocation)
{
    CGameObject* object = FindObject(iId, iFromLocation);
    if (!object)
        return false;
    for (CGameObject* child : object->GetChildren().GetObjects())
    {
        ForgetTree(child);
        Discard(child);
    }
    return true;
}

CGameObject* CGUILayoutWindow::FindObject(int32_t iId, bool iFromLocation) const
{
    const ObjectMap& objects = Objects(iFromLocation);
    auto found = objects.find(iId);
    return found == objects.end() ? nullptr : found->second;
}

// The pointer leads into mItems and is good only until that list changes.
const CGUILayoutWindow::CItem* CGUILayoutWindow::FindItem(int32_t iId, bool iFromLocation) const
{
    const std::map<int32_t, size_t>& items = iFromLocation ? mLocationItems : mGuiItems;
    auto found = items.find(iId);
    return found == items.end() ? nullptr : &mItems[found->second];
}

void CGUILayoutWindow::OnGameObjectEvent(CGameObject* iObject, int iEvent)
{
    // The bars' events go on to the base class, which does the scrolling.
    if (iObject == &GetHScroll() || iObject == &GetVScroll())
    {
        CGUIScrollableWindow::OnGameObjectEvent(iObject, iEvent);
        return;
    }
    // Only what still lies in the content speaks for an item.
    if (!iObject || iObject->GetParent() != &GetContent())
        return;
    const std::string* code = iEvent == EventClick       ? &mOnItemClick.GetValue()
                              : iEvent == EventMouseDown ? &mOnItemMouseDown.GetValue()
                              : iEvent == EventMouseUp   ? &mOnItemMouseUp.GetValue()
                                                         : nullptr;
    if (code)
        CallHandler(*code, iObject->GetName());
}

// Takes in the direct children, listed as items or not; without it the clicks of read or copied
// children would not reach the item handlers.
void CGUILayoutWindow::ListenToContent()
{
    for (CGameObject* child : GetContent().GetChildren().GetObjects())
        child->SetEventListener(this);
}

bool CGUILayoutWindow::ReadXml(const pugi::xml_node& iElement)
{
    // Map entries must not outlive the content they point into. Children read from the element are
    // not entered as items, as no source ID is known for them.
    ClearItems();
    if (!CGUIScrollableWindow::ReadXml(iElement))
        return false;
    ListenToContent();
    return true;
}

void CGUILayoutWindow::OnLoaded()
{
    CGUIScrollableWindow::OnLoaded();
    Layout();
}

// Collects the names upwards and turns them round: a button inside a row of the content gives row,
// button. Null or the content itself gives an empty list.
std::vector<std::string> CGUILayoutWindow::NamesFromContent(const CGameObject* iObject) const
{
    std::vector<std::string> names;
    for (const CGameObject* object = iObject; object && object != &GetContent(); object = object->GetParent())
        names.push_back(object->GetName());
    std::reverse(names.begin(), names.end());
    return names;
}

CGameObject* CGUILayoutWindow::FindInContent(const std::vector<std::string>& iNames)
{
    return iNames.empty() ? nullptr : FindByPath(&GetContent(), iNames);
}

// A matching path is not enough: the ID must agree, and an object already recorded in either space
// is refused, so it belongs to one space only.
bool CGUILayoutWindow::Adopt(int32_t iId, const std::vector<std::string>& iNames, bool iFromLocation)
{
    CGameObject* object = FindInContent(iNames);
    if (!object || object->GetId() != iId || mFromLocation.count(object) != 0)
        return false;
    Objects(iFromLocation)[iId] = object;
    mFromLocation[object] = iFromLocation;
    return true;
}

bool CGUILayoutWindow::AdoptItem(int32_t iLocationId, int32_t iGuiId)
{
    // Exactly one of the two IDs names the source; the object must be an item of this content, once.
    if ((iLocationId == kNoId) == (iGuiId == kNoId))
        return false;
    const bool fromLocation = iLocationId != kNoId;
    const int32_t id = fromLocation ? iLocationId : iGuiId;
    // Finds only what Adopt has entered before, so the maps have to be restored ahead of the
    // items.
    CGameObject* object = FindObject(id, fromLocation);
    if (!object || object->GetParent() != &GetContent() || FindItem(id, fromLocation))
        return false;
    for (const CItem& item : mItems)
        if (item.object == object)
            return false;
    mItems.push_back({object, iLocationId, iGuiId, static_cast<int32_t>(mItems.size())});
    (fromLocation ? mLocationItems : mGuiItems)[id] = mItems.size() - 1;
    return true;
}

void CGUILayoutWindow::CopyFrom(CGameObject& iOther)
{
    ClearItems();
    CGUIScrollableWindow::CopyFrom(iOther);
    auto* other = dynamic_cast<CGUILayoutWindow*>(&iOther);
    if (!other || other == this)
        return;
    // The copied content has the same names and IDs: the other window's bookkeeping is found again in it.
    for (bool fromLocation : {true, false})
        for (const auto& [id, object] : other->Objects(fromLocation))
            Adopt(id, other->NamesFromContent(object), fromLocation);
    // An item that cannot be matched is left out here, whereas in Deserialize it ends the load.
    for (const CItem& item : other->mItems)
        AdoptItem(item.locationId, item.guiId);
    ListenToContent();
}

bool CGUILayoutWindow::Serialize(CStream& iStream)
{
    if (!CGUIScrollableWindow::Serialize(iStream))
        return false;
    for (bool fromLocation : {true, false})
    {
        const ObjectMap& objects = Objects(fromLocation);
        if (!iStream.WriteValue(static_cast<uint32_t>(objects.size())))
            return false;
        for (const auto& [id, object] : objects)
            if (!iStream.WriteValue(static_cast<uint32_t>(id)) || !WriteString(iStream, object->GetPath()))
                return false;
    }
    if (!iStream.WriteValue(static_cast<uint32_t>(mItems.size())))
        return false;
    // The IDs travel as unsigned numbers: −1 is written as 4294967295 and the cast in Deserialize
    // turns it back into −1.
    for (const CItem& item : mItems)
        if (!iStream.WriteValue(static_cast<uint32_t>(item.locationId)) ||
            !iStream.WriteValue(static_cast<uint32_t>(item.guiId)))
            return false;
    return true;
}

bool CGUILayoutWindow::Deserialize(CStream& iStream)
{
    // The content is rebuilt from the record: the old bookkeeping would point at objects that go.
    ClearMaps();
    if (!CGUIScrollableWindow::Deserialize(iStream))
        return false;
    bool ok = true;
    for (bool fromLocation : {true, false})
    {
        uint32_t count = 0;
        ok = ok && iStream.ReadValue(count);
        // The count comes from the stream: entries are read one at a time and the first bad one ends it.
        for (uint32_t i = 0; ok && i < count; ++i)
        {
            uint32_t id = 0;
            std::string path;
            ok = iStream.ReadValue(id) && ReadString(iStream, path);
            if (!ok)
                break;
            // The stored path starts with the content's own name, which is not part of the search.
            std::vector<std::string> names;
            // The path content/row/button is cut into three names, the last one after the loop,
            // and dropping the first leaves row, button. A path of one name leaves nothing, which
            // Adopt refuses.
            size_t start = 0;
            for (size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', start))
            {
                names.push_back(path.substr(start, slash - start));
                start = slash + 1;
            }
            names.push_back(path.substr(start));
            names.erase(names.begin());
            ok = Adopt(static_cast<int32_t>(id), names, fromLocation);
        }
    }
    uint32_t count = 0;
    ok = ok && iStream.ReadValue(count);
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        uint32_t locationId = 0, guiId = 0;
        ok = iStream.ReadValue(locationId) && iStream.ReadValue(guiId) &&
             AdoptItem(static_cast<int32_t>(locationId), static_cast<int32_t>(guiId));
    }
    // Bookkeeping restored only in part is dropped, so a failed load leaves no entries behind.
    if (!ok)
    {
        ClearMaps();
        return false;
    }
    ListenToContent();
    return true;
}

} // namespace Engine
