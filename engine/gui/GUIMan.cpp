/*
 * Holds the GUI packs, keeps the shown ones in a stack whose back end is the front of the screen,
 * and routes input, focus, updates, drawing and save states to their objects. mOwnedPacks owns the
 * packs, while mPacks, mVisibleDesktops, mUpdateList and the input targets hold plain pointers
 * that must be dropped when an object or pack goes. UpdateTargets rebuilds the visible desktops
 * and what lies under the cursor, and the mouse handlers, key handlers, Update and DrawHint work
 * from its latest result. A removed pack leaves these lists at once but lives in mPackDeleteQueue
 * until PurgeDeleted, so code still running inside it keeps a live object.
 */
#include "gui/GUIMan.h"

#include <algorithm>

#include "app/ConfigMan.h"
#include "app/Settings.h"
#include "core/Format.h"
#include "core/LoaderListener.h"
#include "game/GUIPack.h"
#include "game/PackListener.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIInput.h"
#include "gui/GUILabel.h"
#include "input/Input.h"
#include "render/Renderer.h"
#include "scene/Camera.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObjectCollectVisitor.h"
#include "scene/GameObjectCollection.h"
#include "scene/GameObjectFactory.h"
#include "script/LuaMan.h"
#include "text/LocaleMan.h"
#include "text/TextMan.h"
#include "text/TextStyle.h"

namespace Engine
{

CGUIMan::CGUIMan(std::unique_ptr<CCursorDevice> iCursorDevice)
    : mCursorMan(std::make_unique<CCursorMan>(std::move(iCursorDevice)))
{
    // Removals from the registry come back through OnObjectRemoved and OnObjectsRemoved, which
    // clear the pointers held here.
    mObjectRegistry.SetListener(this);
    mLocaleMan = CLocaleMan::Instance();
    if (mLocaleMan)
        mLocaleMan->AddListener(this);
}

CGUIMan::~CGUIMan()
{
    // The locale manager may have gone or been replaced since the constructor ran, so the
    // remembered pointer is used only while it is still the current instance.
    if (mLocaleMan && CLocaleMan::Instance() == mLocaleMan)
        mLocaleMan->RemoveListener(this);
    mLocaleMan = nullptr;
    // First: a GUI object serving as a pointer gets its own position and visibility back.
    mCursorMan.reset();
    // Has to come while the packs still exist, because it calls into the focused input.
    ResetFocus();
    // Detached before the clearing, so that the registry does not call back into a manager that is
    // being taken apart.
    mObjectRegistry.SetListener(nullptr);
    mObjectRegistry.Clear();
    mPackRegistry.Clear();
    mPacks.clear();
    mPackDeleteQueue.clear();
    mOwnedPacks.clear();
}

bool CGUIMan::Init()
{
    CConfigMan* config = CConfigMan::Instance();
    CSettings settings = config ? config->GetCurrentSettings() : CSettings();
    mCursorMan->Init(settings.useSystemCursor.GetValue());
    return true;
}

// The new pack is read before the old one of that name is removed, so a folder that cannot be read
// leaves the old pack in place. Load runs even when Init returned false, and a false result from
// either does not take the new pack out again.
bool CGUIMan::LoadPack(const std::string& iName)
{
    auto pack = std::make_unique<CGUIPack>();
    if (iName.empty() || !pack->LoadFromFolder("GUI/" + iName))
        return false;
    if (CGUIPack* old = FindPackByName(iName))
        RemovePack(old);
    CGUIPack* added = pack.get();
    if (!AddPack(std::move(pack)))
        return false;
    bool init = added->Init();
    // The init step may have removed the pack again.
    bool load = IsRegistered(added) && added->Load();
    return init && load;
}

// Replaces the pack with a fresh one from the same folder and keeps its place in the stack; a pack
// that was not shown stays hidden. As in LoadPack, a failed read changes nothing.
bool CGUIMan::ReloadPack(const std::string& iFolder)
{
    CGUIPack* old = FindPackByFolder(iFolder);
    if (!old)
        return false;
    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadFromFolder(iFolder))
        return false;
    auto place = std::find(mPacks.begin(), mPacks.end(), old);
    bool shown = place != mPacks.end();
    // Kept as a number because RemovePack erases from mPacks, which makes the iterator invalid.
    size_t index = shown ? static_cast<size_t>(place - mPacks.begin()) : 0;
    RemovePack(old);
    CGUIPack* added = RegisterPack(std::move(pack));
    if (!added)
        return false;
    // ShowPack puts the new pack at the end, and the rotation moves it back to the old place.
    // Reloading B in [A, B, C] gives index 1, then [A, C] after the removal, [A, C, B] after
    // showing, and [A, B, C] after the rotation.
    if (shown && ShowPack(added))
        std::rotate(mPacks.begin() + static_cast<ptrdiff_t>(std::min(index, mPacks.size() - 1)),
                    mPacks.end() - 1, mPacks.end());
    bool init = added->Init();
    // The init step may have removed the pack again.
    bool load = IsRegistered(added) && added->Load();
    return init && load;
}

CGUIPack* CGUIMan::FindPackByFolder(const std::string& iFolder) const
{
    if (iFolder.empty())
        return nullptr;
    for (const auto& pack : mOwnedPacks)
        if (pack->GetFolder() == iFolder && IsRegistered(pack.get()))
            return pack.get();
    return nullptr;
}

// Takes ownership without showing the pack. When it returns null, the pack has been destroyed with
// the parameter, so the caller must not use an earlier raw pointer to it.
CGUIPack* CGUIMan::RegisterPack(std::unique_ptr<CGUIPack> iPack)
{
    if (!iPack || !iPack->GetDesktop() || IsRegistered(iPack.get()))
        return nullptr;
    if (mPackRegistry.Add(iPack.get()) == CRegistryObject::kNoId)
        return nullptr;
    mOwnedPacks.push_back(std::move(iPack));
    return mOwnedPacks.back().get();
}

// Puts the pack in front of the others and gives its objects new IDs. A pack already shown keeps
// its place and its IDs, so its objects are not registered twice.
bool CGUIMan::ShowPack(CGUIPack* iPack)
{
    if (!iPack || !IsRegistered(iPack))
        return false;
    if (IsShown(iPack))
        return true;
    mPacks.push_back(iPack);
    RegisterObjects(iPack, false);
    return true;
}

bool CGUIMan::AddPack(std::unique_ptr<CGUIPack> iPack)
{
    CGUIPack* pack = RegisterPack(std::move(iPack));
    return pack && ShowPack(pack);
}

bool CGUIMan::IsRegistered(const CGUIPack* iPack) const
{
    return iPack && mPackRegistry.FindByObject(iPack) != nullptr;
}

bool CGUIMan::IsShown(const CGUIPack* iPack) const
{
    return std::find(mPacks.begin(), mPacks.end(), iPack) != mPacks.end();
}

// Registers the whole tree under the pack's root. With iKeepIds the objects keep the IDs read from
// a saved state; without it the registry assigns them.
void CGUIMan::RegisterObjects(CGUIPack* iPack, bool iKeepIds)
{
    CGameObjectCollectVisitor visitor;
    iPack->GetRoot()->Accept(visitor);
    for (CGameObject* object : visitor.GetObjects())
    {
        if (!iKeepIds)
            mObjectRegistry.Add(object);
        else if (!mObjectRegistry.AddWithId(object))
            // Like an Add that fails: in no registry, so no ID that another object may own.
            object->SetId(CRegistryObject::kNoId);
    }
}

void CGUIMan::UnregisterObjects(CGameObject* iRoot)
{
    if (!iRoot)
        return;
    CGameObjectCollectVisitor visitor;
    iRoot->Accept(visitor);
    for (CGameObject* object : visitor.GetObjects())
    {
        mObjectRegistry.Remove(object);
        // Objects of a pack that was never shown are in no registry but may still be routed to.
        Forget(object);
    }
}

// Null when the pack is not owned, which is how RemovePack recognises a pack that was already
// removed.
std::unique_ptr<CGUIPack> CGUIMan::TakeOwned(CGUIPack* iPack)
{
    for (auto it = mOwnedPacks.begin(); it != mOwnedPacks.end(); ++it)
        if (it->get() == iPack)
        {
            std::unique_ptr<CGUIPack> pack = std::move(*it);
            mOwnedPacks.erase(it);
            return pack;
        }
    return nullptr;
}

// Ownership moves to a local pointer first, so a nested call for the same pack returns false,
// while the pack stays alive for the steps that still read its root and desktop.
bool CGUIMan::RemovePack(CGUIPack* iPack)
{
    std::unique_ptr<CGUIPack> pack = TakeOwned(iPack);
    if (!pack)
        return false;
    mPackRegistry.Remove(iPack);
    UnregisterObjects(iPack->GetRoot());
    mPacks.erase(std::remove(mPacks.begin(), mPacks.end(), iPack), mPacks.end());
    // This list lasts until the next UpdateTargets, and OnKeyDown and DrawHint read it in between.
    mVisibleDesktops.erase(std::remove(mVisibleDesktops.begin(), mVisibleDesktops.end(), iPack->GetDesktop()),
                           mVisibleDesktops.end());
    // A handler of the pack's own objects may be the one asking: it goes at the end of the frame.
    mPackDeleteQueue.push_back(std::move(pack));
    return true;
}

void CGUIMan::BringPackToFront(CGUIPack* iPack)
{
    auto it = std::find(mPacks.begin(), mPacks.end(), iPack);
    // The other packs keep their order: bringing B forward in [A, B, C, D] gives [A, C, D, B]. For
    // the last pack the range has one element and nothing moves.
    if (it != mPacks.end())
        std::rotate(it, it + 1, mPacks.end());
}

void CGUIMan::SendPackToBack(CGUIPack* iPack)
{
    auto it = std::find(mPacks.begin(), mPacks.end(), iPack);
    // Sending C back in [A, B, C, D] gives [C, A, B, D].
    if (it != mPacks.end())
        std::rotate(mPacks.begin(), it, it + 1);
}

void CGUIMan::DeleteObject(CGameObject* iObject)
{
    if (!iObject)
        return;
    // Covers the object's whole subtree, so that neither it nor a descendant stays focused,
    // targeted or in the update list while it waits to be destroyed.
    UnregisterObjects(iObject);
    CDestroyQueue::Destroy(iObject);
}

void CGUIMan::PurgeDeleted()
{
    // Destroying a pack tells its listener, which may remove more.
    while (!mPackDeleteQueue.empty())
    {
        // The queue is swapped into a local vector, so packs queued during the destruction land in
        // the emptied member and are taken by the next round instead of changing a vector that is
        // being cleared.
        std::vector<std::unique_ptr<CGUIPack>> packs;
        packs.swap(mPackDeleteQueue);
        packs.clear();
    }
}

// Forgets all packs and objects but destroys none: the packs move to the delete queue and stay
// alive until PurgeDeleted.
void CGUIMan::Reset()
{
    mInputTargets.Reset();
    ResetFocus();
    mPacks.clear();
    mVisibleDesktops.clear();
    mUpdateList.clear();
    mUpdateListValid = false;
    mPackRegistry.Clear();
    mObjectRegistry.Clear();
    for (std::unique_ptr<CGUIPack>& pack : mOwnedPacks)
        mPackDeleteQueue.push_back(std::move(pack));
    // The moves left null pointers behind, and other loops over this vector use its entries
    // without a check.
    mOwnedPacks.clear();
}

// Returns whether something is hovered. Desktops are gathered from back to front, the order of
// mPacks.
bool CGUIMan::UpdateTargets()
{
    std::vector<CGUIDesktop*> visible;
    for (CGUIPack* pack : mPacks)
        if (CGUIDesktop* desktop = pack->GetDesktop(); desktop && desktop->IsVisible())
            visible.push_back(desktop);
    // The update list is collected again only when the desktops shown or any tree changed.
    if (visible != mVisibleDesktops || !mUpdateListValid ||
        CGameObjectCollection::GetGeneration() != mUpdateGeneration)
    {
        // A rebuild also drops the null entries that Forget leaves in the list.
        mUpdateList.clear();
        for (CGUIDesktop* desktop : visible)
        {
            CGameObjectCollectVisitor visitor;
            desktop->Accept(visitor);
            mUpdateList.insert(mUpdateList.end(), visitor.GetObjects().begin(), visitor.GetObjects().end());
        }
        mUpdateListValid = true;
        mUpdateGeneration = CGameObjectCollection::GetGeneration();
    }
    mVisibleDesktops = std::move(visible);
    mInputTargets.Clear();
    if (mVisibleDesktops.empty())
        return false;
    CVector2 point = CCamera::MouseInWorld();
    std::vector<CGameObject*> targets;
    for (auto it = mVisibleDesktops.rbegin(); it != mVisibleDesktops.rend(); ++it)
    {
        std::vector<CGameObject*> hits;
        (*it)->CollectHits(point, hits);
        // Desktops are visited from the front, but each one's hits go before those already found,
        // so the front desktop's end up last. If the front one gives [f1, f2] and the one behind
        // it [b1], the targets are [b1, f1, f2]. The walk ends at the first desktop that is not
        // mouse transparent, even if nothing on it was hit.
        targets.insert(targets.begin(), hits.begin(), hits.end());
        if (!(*it)->IsMouseTransparent())
            break;
    }
    // A GUI object serving as the pointer lies under the mouse itself and would otherwise count as
    // a target.
    mCursorMan->RemoveCursorObjects(targets);
    mInputTargets.Set(std::move(targets));
    return GetHovered() != nullptr;
}

bool CGUIMan::OnClick(uint32_t iButton)
{
    // Tested before the handlers run, so a click that removes its own target still counts as
    // taken. OnMouseDown and OnMouseUp ask for the hovered object afterwards instead.
    if (mInputTargets.GetTargets().empty())
        return false;
    mInputTargets.Click(iButton);
    return true;
}

bool CGUIMan::OnMouseDown(uint32_t iButton)
{
    mInputTargets.MouseDown(iButton);
    return GetHovered() != nullptr;
}

bool CGUIMan::OnMouseUp(uint32_t iButton)
{
    mInputTargets.MouseUp(iButton);
    // The release's handlers may have removed what was hovered.
    CGameObject* hovered = GetHovered();
    // A release on anything other than an input leaves the present focus as it is.
    if (hovered && hovered->IsOfClass(CGUIInput::kClassBit))
        SetFocus(hovered);
    return hovered != nullptr;
}

bool CGUIMan::OnMouseMove()
{
    mCursorMan->OnMouseMove();
    return mInputTargets.MouseMove();
}

bool CGUIMan::OnMouseEnter()
{
    mCursorMan->OnMouseEnter();
    return false;
}

bool CGUIMan::OnMouseLeave()
{
    mCursorMan->OnMouseLeave();
    return false;
}

// Escape and Enter go first to the script of the frontmost visible desktop. If that script is
// empty, they reach the focused input like other keys.
bool CGUIMan::OnKeyDown(int32_t iKey)
{
    if (!mVisibleDesktops.empty() && (iKey == CInput::KeyEscape || iKey == CInput::KeyEnter))
    {
        CGUIDesktop* top = mVisibleDesktops.back();
        // A copy, so the script may change the property or remove its own pack while it runs.
        const std::string text =
            iKey == CInput::KeyEscape ? top->mOnEscape.GetValue() : top->mOnEnter.GetValue();
        if (!text.empty())
        {
            if (CLuaMan* lua = CLuaMan::Instance())
                lua->Execute(text);
            return true;
        }
    }
    return mFocus && mFocus->OnKeyDown(iKey);
}

bool CGUIMan::OnKeyUp(int32_t iKey)
{
    return mFocus && mFocus->OnKeyUp(iKey);
}

bool CGUIMan::OnChar(char16_t iCharacter)
{
    return mFocus && mFocus->OnChar(iCharacter);
}

void CGUIMan::Update()
{
    // By index: an update may remove objects, which nulls their entries or empties the list.
    for (size_t i = 0; i < mUpdateList.size(); ++i)
        if (CGameObject* object = mUpdateList[i])
            object->Update();
    mCursorMan->Update();
}

void CGUIMan::Draw()
{
    // From the stack itself, so a pack removed during the frame is no longer drawn.
    std::vector<CGUIPack*> packs = mPacks;
    // Runs from back to front, so later packs paint over earlier ones. The loop uses a copy of the
    // stack, and a pack removed during it still exists in the delete queue.
    for (CGUIPack* pack : packs)
        if (CGUIDesktop* desktop = pack->GetDesktop(); desktop && desktop->IsVisible())
            desktop->Render();
}

CGUIPack* CGUIMan::FindPackByName(const std::string& iName) const
{
    return mPackRegistry.FindByName<CGUIPack>(iName);
}

CGUIPack* CGUIMan::FindPackById(int32_t iId) const
{
    return mPackRegistry.FindById<CGUIPack>(iId);
}

void CGUIMan::Forget(CGameObject* iObject)
{
    if (mFocus && mFocus == iObject)
        ResetFocus();
    // Entries are nulled rather than erased, so the index in a running Update neither skips nor
    // repeats an object. The cleared flag makes the next UpdateTargets collect the list again.
    std::replace(mUpdateList.begin(), mUpdateList.end(), iObject, static_cast<CGameObject*>(nullptr));
    mUpdateListValid = false;
    mInputTargets.Forget(iObject);
}

void CGUIMan::OnObjectRemoved(CRegistry&, CRegistryObject& iObject)
{
    if (auto* object = dynamic_cast<CGameObject*>(&iObject))
        Forget(object);
}

void CGUIMan::OnObjectsRemoved(CRegistry&, const std::vector<CRegistryEntry>&)
{
    // Everything is dropped at once here, without going through Forget for each object.
    mInputTargets.Reset();
    ResetFocus();
    mUpdateList.clear();
    mUpdateListValid = false;
}

// False for null or for an object that is not an input, and the present focus then stays.
bool CGUIMan::SetFocus(CGameObject* iObject)
{
    CGUIInput* input =
        iObject && iObject->IsOfClass(CGUIInput::kClassBit) ? dynamic_cast<CGUIInput*>(iObject) : nullptr;
    if (!input)
        return false;
    if (mFocus != input)
    {
        ResetFocus();
        mFocus = input;
        // Listening is what brings OnGameObjectDestroyed if the input is destroyed while it has
        // the focus.
        mFocus->AddListener(this);
    }
    mFocus->SetFocused(true);
    return true;
}

void CGUIMan::ResetFocus()
{
    if (mFocus)
    {
        mFocus->RemoveListener(this);
        mFocus->SetFocused(false);
    }
    mFocus = nullptr;
}

void CGUIMan::OnGameObjectDestroyed(CGameObject* iObject)
{
    if (iObject == mFocus)
    {
        // SetFocused is not called as in ResetFocus, because the input is already being destroyed.
        iObject->RemoveListener(this);
        mFocus = nullptr;
    }
}

bool CGUIMan::SetFocusedText(const std::u16string& iText)
{
    if (!mFocus)
        return false;
    mFocus->ReplaceText(iText);
    return true;
}

void CGUIMan::RunSaveStateHandlers()
{
    RunStateHandlers(true);
}

void CGUIMan::RunLoadStateHandlers()
{
    RunStateHandlers(false);
}

// Covers the packs in the stack from back to front, including those whose desktop is invisible;
// packs that are not shown get no turn.
void CGUIMan::RunStateHandlers(bool iSave)
{
    // Collected first: a handler may remove objects or packs, which then only miss their turn.
    std::vector<CGameObject*> objects;
    for (CGUIPack* pack : mPacks)
    {
        CGameObjectCollectVisitor visitor;
        if (CGameObject* root = pack->GetRoot())
            root->Accept(visitor);
        objects.insert(objects.end(), visitor.GetObjects().begin(), visitor.GetObjects().end());
    }
    for (CGameObject* object : objects)
        if (mObjectRegistry.FindByObject(object))
            object->RunStateHandler(iSave);
}

// Replaces all children of a registered control with one label per credits row and sets the
// control's height to fit them.
bool CGUIMan::FillWithCredits(CGameObject* iControl)
{
    if (!iControl || !iControl->IsOfClass(CGUIControl::kClassBit) || !mObjectRegistry.FindByObject(iControl))
        return false;
    // A copy, because deleting the children may change the control's own collection.
    std::vector<CGameObject*> children = iControl->GetChildren().GetObjects();
    for (CGameObject* child : children)
        DeleteObject(child);
    CTextMan* texts = CTextMan::Instance();
    static const std::vector<CCreditsRow> sNoRows;
    const std::vector<CCreditsRow>& rows = texts ? texts->GetCredits() : sNoRows;
    constexpr float kHeight = 25.0f, kStep = 35.0f;
    const float count = float(rows.size());
    const float width = iControl->GetSize().x;
    // Each row is 25 high with a gap of 10 between rows, so three rows need 75 + 20 = 95. No rows
    // are handled apart, since the formula would give -10.
    iControl->mSize.SetValue(
        CVector2(width, rows.empty() ? 0.0f : kHeight * count + (kStep - kHeight) * (count - 1.0f)));
    // Brings the control up to date with its new size before its bounds are read to place the
    // labels.
    iControl->UpdateWorldTransform();
    const CRectF& box = iControl->GetLocalBounds();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto label = std::make_unique<CGUILabel>(Format("label_%i", int(i)));
        label->mSize.SetValue(CVector2(width, kHeight));
        // Rows step from y2 towards y1. With three rows the last centre is 12.5 + 70 = 82.5 from
        // y2, so its far edge lies at 95, exactly the height set above.
        label->mPosition.SetValue(
            CVector2((box.x1 + box.x2) / 2.0f, box.y2 - kHeight / 2.0f - kStep * float(i)));
        label->mTextProperty.SetValue(rows[i].text);
        label->mAlignment.SetValue(CText::AlignMiddleCentre);
        // texts cannot be null here, since without it there are no rows and the loop does not run.
        if (const CTextStyle* style = texts->GetTextStyle(rows[i].style))
            style->ApplyTo(label->GetProperties());
        CGameObject* added = label.get();
        // Until release, the unique_ptr still owns the label, so one that the control refuses is
        // freed on the way to the next row.
        if (!iControl->GetChildren().Add(added))
            continue;
        label.release();
        added->OnLoaded();
        mObjectRegistry.Add(added);
    }
    iControl->UpdateWorldTransform();
    return true;
}

// Appends to oObjects and leaves what it already holds.
void CGUIMan::CollectObjectsUnderCursor(std::vector<CGameObject*>& oObjects) const
{
    const std::vector<CGameObject*>& targets = mInputTargets.GetTargets();
    oObjects.insert(oObjects.end(), targets.begin(), targets.end());
}

void CGUIMan::OnLocaleChanged()
{
    // Goes through all owned packs, not only the shown ones, so a hidden pack is already in the
    // new language when it is shown.
    for (const std::unique_ptr<CGUIPack>& pack : mOwnedPacks)
        if (CGameObject* root = pack->GetRoot())
            root->OnLocaleChanged();
}

// Writes the cursors, the registered packs, then the number of shown packs and their IDs from back
// to front. Deserialize must read in the same order.
bool CGUIMan::Serialize(CStream& iStream)
{
    if (!SerializeObject(*mCursorMan, iStream) || !mPackRegistry.SerializeObjects(iStream))
        return false;
    if (!iStream.WriteValue(uint32_t(mPacks.size())))
        return false;
    for (CGUIPack* pack : mPacks)
        if (!iStream.WriteValue(pack->GetId()))
            return false;
    return true;
}

// The old packs are dropped even when the cursors cannot be read. After a failure the packs read
// so far remain, and the ID clean-up below still runs for them.
bool CGUIMan::Deserialize(CStream& iStream)
{
    const bool cursorsRead = DeserializeObject(*mCursorMan, iStream);
    Reset();
    // Destroys the old packs before the new ones are read.
    PurgeDeleted();
    bool read = cursorsRead && ReadPacks(iStream) && ReadShownPacks(iStream);
    // Objects of packs that are not shown are in no registry; whatever IDs the state gave them would
    // name someone else's.
    for (const std::unique_ptr<CGUIPack>& pack : mOwnedPacks)
    {
        if (IsShown(pack.get()))
            continue;
        CGameObjectCollectVisitor visitor;
        pack->GetRoot()->Accept(visitor);
        for (CGameObject* object : visitor.GetObjects())
            object->SetId(CRegistryObject::kNoId);
    }
    return read;
}

bool CGUIMan::ReadPacks(CStream& iStream)
{
    // The smallest record a pack with a root can have: its ID, the root flag and the root's kind.
    constexpr uint32_t kSmallestPack = 4 + 1 + 4;
    uint32_t count;
    // Bounds a damaged count by the bytes left before the loop starts. A record takes at least 9
    // bytes, so with 90 bytes left a count above 10 is refused.
    if (!iStream.ReadValue(count) || count > iStream.Remaining() / kSmallestPack)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        auto pack = std::make_unique<CGUIPack>();
        // A pack is only reachable once it is read whole, has its desktop and holds its own ID and name.
        if (!DeserializeObject(*pack, iStream) || !pack->GetDesktop() || !mPackRegistry.AddWithId(pack.get()))
            return false;
        mOwnedPacks.push_back(std::move(pack));
        if (mLoaderListener)
            mLoaderListener->OnLoadProgress();
    }
    return true;
}

// Rebuilds the stack in its saved order. An ID that names no pack, or names one twice, fails the
// read.
bool CGUIMan::ReadShownPacks(CStream& iStream)
{
    uint32_t count;
    if (!iStream.ReadValue(count) || count > iStream.Remaining() / sizeof(int32_t))
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        int32_t id;
        if (!iStream.ReadValue(id))
            return false;
        CGUIPack* pack = FindPackById(id);
        if (!pack || IsShown(pack))
            return false;
        // Does the work of ShowPack but keeps the IDs from the state; ShowPack would have new ones
        // assigned.
        mPacks.push_back(pack);
        RegisterObjects(pack, true);
    }
    return true;
}

// The font and colours come from the frontmost visible desktop that is not mouse transparent,
// which need not be the one holding the hovered object. If all are transparent, no hint is drawn.
void CGUIMan::DrawHint()
{
    CGameObject* hovered = GetHovered();
    if (!hovered || hovered->GetHintText().empty())
        return;
    for (auto it = mVisibleDesktops.rbegin(); it != mVisibleDesktops.rend(); ++it)
    {
        CGUIDesktop* desktop = *it;
        if (desktop->IsMouseTransparent())
            continue;
        mHint.Draw(hovered->GetHintText(), desktop->GetHintFont(), desktop->mHintTextColor.GetValue(),
                   desktop->mHintBackColor.GetValue(), CCamera::MouseInWorld());
        return;
    }
}

} // namespace Engine
