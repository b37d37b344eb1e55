/*
 * Keeps a tree of scene objects and carries placement, drawing, hit tests, script handlers,
 * loading and saved states through it. A change of position, angle or scale rebuilds the local
 * matrix, and the world matrix is then pushed down through the children; size and pivot rebuild
 * just the box. Drawing and hit tests share one layering: children behind the parent, the parent
 * itself, then the children nearer than it. The child collection reports additions and removals
 * back to its owner, which sets the parent link and inherited matrix there. Loading ends in
 * OnLoaded, which derives bounds, matrices, hint text and cursor from the properties.
 */
#include "scene/GameObject.h"
#include "core/XmlAttribute.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "animation/Animation.h"
#include "animation/AnimationFactory.h"
#include "animation/AnimationMan.h"
#include "core/Crc32.h"
#include "render/Renderer.h"
#include "scene/DestroyQueue.h"
#include "scene/GameCursorLookup.h"
#include "scene/GameObjectEventListener.h"
#include "scene/GameObjectFactory.h"
#include "scene/GameObjectListener.h"
#include "scene/GameObjectVisitor.h"
#include "scene/Layer.h"
#include "scene/Location.h"
#include "scene/ObjectCollisionBox.h"
#include "scene/PolyObject.h"
#include "scene/Sprite.h"
#include "script/LuaMan.h"
#include "text/TextMan.h"

namespace Engine
{

namespace
{
// Nesting of object records read from a saved state; scenes are a few levels deep.
constexpr int kMaxReadDepth = 256;
// Counts the Deserialize calls now nested on this thread, so reads on separate threads do not use
// up each other's limit.
thread_local int tReadDepth = 0;
} // namespace

CGameObject::CGameObject(const std::string& iName)
    : mChildren(this), mPosition("position", CVector2(0.0f, 0.0f), CVector2(0.0f, 0.0f)),
      mAngle("angle", 0.0f, 0.0f), mScale("scale", CVector2(1.0f, 1.0f), CVector2(1.0f, 1.0f)),
      mSize("size", CVector2(100.0f, 100.0f), CVector2(1.0f, 1.0f)),
      mPivot("pivot", CVector2(0.0f, 0.0f), CVector2(0.0f, 0.0f)), mVisible("visible", true, true),
      mNearThanParent("near_than_parent", true, true), mOnUpdate("on_update", "", ""),
      mAttachedAnimations(this), mName("name", iName, ""), mBoxBoundary("box_boundary", false, false),
      mClickAlways("click_always", false, false), mMouseCapture("mouse_capture", false, false),
      mOnClick("on_click", "", ""), mOnRightClick("on_right_click", "", ""),
      mOnMouseDown("on_mouse_down", "", ""), mOnMouseUp("on_mouse_up", "", ""),
      mOnMouseEnter("on_mouse_enter", "", ""), mOnMouseLeave("on_mouse_leave", "", ""),
      mOnSaveState("on_savestate", "", ""), mOnLoadState("on_loadstate", "", ""),
      mLuaHandlersEnabled("lua_handlers_enabled", true, true), mCursorName("cursor", "", ""),
      mSystemCursor("system_cursor", "", ""), mHintTextProperty("hint_text", u"", u""),
      mHintTextId("hint_text_id", "", ""), mAnimations(this)
{
    SetRegistryKind(kRegistryKind);
    // These properties keep their values in plain fields of the object, so code that runs each
    // frame can read the field directly, as Update does with the on_update text.
    mPosition.BindStore(&mFrameValues.position);
    mAngle.BindStore(&mFrameValues.angle);
    mScale.BindStore(&mFrameValues.scale);
    mSize.BindStore(&mFrameValues.size);
    mPivot.BindStore(&mFrameValues.pivot);
    mVisible.BindStore(&mFrameValues.visible);
    mNearThanParent.BindStore(&mFrameValues.nearThanParent);
    mOnUpdate.BindStore(&mOnUpdateValue);
    mAttachedAnimations.BindAttachedFlag(&mAnimationsAttached);
    // Position, angle and scale go into the matrix, so a change has to reach the whole subtree.
    // Size and pivot only shape this object's own box, so their handler leaves the matrices and
    // the children alone.
    mPosition.SetOnChanged(this, &CGameObject::OnTransformChanged);
    mAngle.SetOnChanged(this, &CGameObject::OnTransformChanged);
    mScale.SetOnChanged(this, &CGameObject::OnTransformChanged);
    mSize.SetOnChanged(this, &CGameObject::OnBoxChanged);
    mPivot.SetOnChanged(this, &CGameObject::OnBoxChanged);
    mCursorName.SetOnChanged(this, &CGameObject::OnCursorChanged);
    // The two hint properties exclude each other, so both are written through setters that clear
    // or refresh the other side.
    mHintTextProperty.SetSetter(this, &CGameObject::SetHintTextValue);
    mHintTextId.SetSetter(this, &CGameObject::SetHintTextIdValue);

    // Saved states depend on this order; mouse_capture is deliberately not part of it.
    for (CProperty* property : std::initializer_list<CProperty*>{&mName,
                                                                 &mPosition,
                                                                 &mAngle,
                                                                 &mScale,
                                                                 &mSize,
                                                                 &mPivot,
                                                                 &mVisible,
                                                                 &mNearThanParent,
                                                                 &mClickAlways,
                                                                 &mBoxBoundary,
                                                                 &mOnClick,
                                                                 &mOnRightClick,
                                                                 &mOnMouseDown,
                                                                 &mOnMouseUp,
                                                                 &mOnMouseEnter,
                                                                 &mOnMouseLeave,
                                                                 &mOnUpdate,
                                                                 &mOnSaveState,
                                                                 &mOnLoadState,
                                                                 &mLuaHandlersEnabled,
                                                                 &mCursorName,
                                                                 &mSystemCursor,
                                                                 &mHintTextProperty,
                                                                 &mHintTextId})
        mProperties.Add(property);
}

void CGameObject::NotifyDestroyed()
{
    // The flag goes up before the listeners run, so the destructor, or a destroy queue that meets
    // this object again, does not announce the same end twice.
    mDestroyNotified = true;
    // A listener may remove itself while it is being told, which would upset a loop over the live
    // list, so the loop runs over a copy.
    std::vector<IGameObjectListener*> listeners = mListeners;
    for (IGameObjectListener* listener : listeners)
        listener->OnGameObjectDestroyed(this);
}

CGameObject::~CGameObject()
{
    if (!mDestroyNotified)
        NotifyDestroyed();
    // An object deleted directly is still in its parent's list and takes itself out here. One that
    // came through the destroy queue was detached earlier.
    if (mParent)
        mParent->mChildren.Remove(this);
    DeleteChildren();
    mChildren.Clear();
    DeleteAnimations();
}

void CGameObject::DeleteAnimations()
{
    mAnimations.Clear();
    mAttachedAnimations.Clear();
}

void CGameObject::DeleteChildren()
{
    // Each child's destructor removes the child from mChildren, so the loop needs its own copy of
    // the list.
    std::vector<CGameObject*> children = mChildren.GetObjects();
    for (CGameObject* child : children)
        delete child;
}

CProperty* CGameObject::FindProperty(const std::string& iName)
{
    return mProperties.Find(iName);
}

void CGameObject::UpdateLocalTransform()
{
    mLocalMatrix = CMatrix3::ScaleRotationTranslation(GetScale(), GetAngle(), GetPosition());
    UpdateWorldTransform();
}

// Places this object and everything below it. The local matrix is applied first and the parent's
// second: a child at (10, 0) under a parent scaled by 2 and standing at (100, 0) lands at (120,
// 0). Each child stores its own copy of the parent's world matrix, so a matrix changed without
// this walk leaves the children where they were.
void CGameObject::UpdateWorldTransform()
{
    mPlacementChanged = true;
    mWorldMatrix = CMatrix3::Product(mLocalMatrix, mParentWorldMatrix);
    mWorldBounds = mWorldMatrix.MapBounds(mLocalBounds);
    PublishWorldBounds();
    for (CGameObject* child : mChildren.GetOrder())
    {
        child->mParentWorldMatrix = mWorldMatrix;
        child->UpdateWorldTransform();
    }
}

void CGameObject::UpdateBounds()
{
    mPlacementChanged = true;
    const CVector2& size = GetSize();
    const CVector2& pivot = GetPivot();
    // The box is centred on the origin and then shifted against the pivot. Size (100, 40) with
    // pivot (10, 0) gives x from -60 to 40 and y from -20 to 20.
    mLocalBounds = CRectF(-size.x / 2.0f - pivot.x, -size.y / 2.0f - pivot.y, size.x / 2.0f - pivot.x,
                          size.y / 2.0f - pivot.y);
    mWorldBounds = mLocalBounds;
    TransformBounds(mWorldBounds, mWorldMatrix);
    PublishWorldBounds();
}

// Returns the topmost object under the point, or null. Later hits replace earlier ones, so if a
// child behind, this object and a nearer child all contain the point, the result passes through
// them in that order and ends at the nearer child. Children are asked even when the point misses
// this object, as they may reach outside its box. An invisible object hides its whole subtree from
// the test.
CGameObject* CGameObject::HitTest(const CVector2& iPoint)
{
    if (!IsVisible())
        return nullptr;
    CGameObject* result = nullptr;
    for (CGameObject* child : mChildren.GetOrder())
        if (!child->IsNearThanParent())
            if (CGameObject* hit = child->HitTest(iPoint))
                result = hit;
    if (IsBoxBoundary() ? ContainsPointInBox(iPoint) : IsPointInside(iPoint))
        result = this;
    for (CGameObject* child : mChildren.GetOrder())
        if (child->IsNearThanParent())
            if (CGameObject* hit = child->HitTest(iPoint))
                result = hit;
    return result;
}

// Appends every hit of the subtree from back to front, so the topmost object ends up last. The
// caller's earlier entries in ioHits are kept.
void CGameObject::CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits)
{
    // Every kind is hit only inside its world bounds: a childless object the point misses needs no more
    // of its state read.
    if (mChildren.IsEmpty() && !WorldBoundsContain(iPoint))
        return;
    if (!IsVisible())
        return;
    // A child the table shows to be missed would return at once on either pass.
    const std::vector<CGameObjectCollection::CHitEntry>& table = GetChildHitTable();
    // Remembers whether a child nearer than the parent was met, so the second pass over the table
    // is skipped when there is none.
    bool nearer = false;
    for (const CGameObjectCollection::CHitEntry& entry : table)
    {
        if (entry.Misses(iPoint))
            continue;
        if (entry.object->IsNearThanParent())
            nearer = true;
        else
            entry.object->CollectHits(iPoint, ioHits);
    }
    if (IsBoxBoundary() ? ContainsPointInBox(iPoint) : IsPointInside(iPoint))
        ioHits.push_back(this);
    if (nearer)
        for (const CGameObjectCollection::CHitEntry& entry : table)
            if (!entry.Misses(iPoint) && entry.object->IsNearThanParent())
                entry.object->CollectHits(iPoint, ioHits);
}

// The table is built when the collection has none and reused until the collection drops it.
// Entries follow the drawing order, which is what gives CollectHits its back-to-front result.
const std::vector<CGameObjectCollection::CHitEntry>& CGameObject::GetChildHitTable()
{
    if (const std::vector<CGameObjectCollection::CHitEntry>* table = mChildren.FindHitTable())
        return *table;
    const std::vector<CGameObject*>& children = mChildren.GetDrawOrder();
    std::vector<CGameObjectCollection::CHitEntry>& table = mChildren.RestartHitTable();
    table.reserve(children.size());
    for (CGameObject* child : children)
    {
        // The slot is the index the next push_back will fill, so it is taken before the push: the
        // first child gets 0, the second 1. The entry's last field is true only for a childless
        // object that takes no hits outside its bounds; a child with children of its own must
        // still be visited, as they may lie beyond its box.
        child->mHitSlot = int32_t(table.size());
        table.push_back(
            {child->mWorldBounds, child, child->mChildren.IsEmpty() && !child->CollectsHitsOutsideBounds()});
    }
    return table;
}

// Moves the child under this object while its origin and direction stay put on screen. The scale
// property is not adjusted, so a child taken from a parent scaled by 2 to an unscaled one is drawn
// at half the size. It refuses null, the object itself, a child it already has, and one of its own
// ancestors, which would close the tree into a loop.
bool CGameObject::AttachKeepingWorld(CGameObject* iChild)
{
    if (!iChild || iChild->mParent == this || iChild == this || IsDescendantOf(iChild))
        return false;
    // Everything is checked and computed before the child leaves its parent: a move that cannot
    // complete leaves it where it was, drawn and reachable.
    if (!mChildren.CanTake(iChild))
        return false;
    // Under a collapsed (zero-scale) parent no position maps back to the same place on screen.
    CMatrix3 inverse = mWorldMatrix;
    if (!inverse.Invert())
        return false;

    // This is a reference into the child, and OnChildAdded overwrites that matrix, so everything
    // derived from it is worked out before the child is added.
    const CMatrix3& oldParent = iChild->mParentWorldMatrix;
    CVector2 world = oldParent.Transform(iChild->GetPosition());
    float angle = iChild->GetAngle();
    // The child's unit x axis is carried through the matrix without the translation, as a
    // direction has no place. Its length may change on the way, which does not matter, since atan2
    // reads just the ratio and signs.
    CVector2 direction(std::cos(angle) * oldParent.m[0][0] + std::sin(angle) * oldParent.m[1][0],
                       std::cos(angle) * oldParent.m[0][1] + std::sin(angle) * oldParent.m[1][1]);
    // For example, a child at (10, 0) under a parent scaled by 2 at (100, 50) stands at (120, 50)
    // in the world; under a new parent that is merely shifted by (20, 0), its position becomes
    // (100, 50).
    CVector2 position = inverse.Transform(world);
    CVector2 newDirection(direction.x * inverse.m[0][0] + direction.y * inverse.m[1][0],
                          direction.x * inverse.m[0][1] + direction.y * inverse.m[1][1]);
    // A direction that collapsed under the old parent has no angle to keep: the old one stays.
    float newAngle = angle;
    if (std::hypot(newDirection.x, newDirection.y) > 0.0f)
        newAngle = std::atan2(newDirection.y, newDirection.x);
    // A nearly collapsed parent can still be inverted yet give an overflowing result. Such a value
    // would spread into the matrices of the whole subtree.
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(newAngle))
        return false;

    if (iChild->mParent && !iChild->mParent->mChildren.Remove(iChild))
        return false;
    if (!mChildren.Add(iChild))
        return false;
    // The values are set after Add, when the child already holds the new parent's matrix, so the
    // transform rebuilt by the change is the final one.
    iChild->mPosition.SetValue(position);
    iChild->mAngle.SetValue(newAngle);
    return true;
}

// The script runs on a copy of its text, since it may assign on_update while it is running. The
// animation flag is read after the script, not before.
void CGameObject::Update()
{
    // The property's own store: read here, the walk does not touch the property.
    if (!mOnUpdateValue.empty())
        if (CLuaMan* lua = CLuaMan::Instance())
            lua->Execute(std::string(mOnUpdateValue));
    if (mAnimationsAttached)
        mAttachedAnimations.Update();
}

bool CGameObject::IsPlainKind() const
{
    // Named kinds only: a kind not listed here, or added later, is always asked to update, and moved by
    // scripts through the library's full path.
    // Sprites first: they are most of what scripts move, and each kind passed costs a name compare.
    const std::type_info& kind = typeid(*this);
    // typeid compares the exact class: a class derived from CSprite does not count as a plain kind
    // unless it is listed here itself.
    return kind == typeid(CSprite) || kind == typeid(CGameObject) || kind == typeid(CLayer) ||
           kind == typeid(CLocation) || kind == typeid(CPolyObject);
}

void CGameObject::Render()
{
    if (!IsVisible())
        return;
    // Most objects have no children: asking the list is enough, and the drawing order is not read.
    if (mChildren.IsEmpty())
    {
        Draw();
        return;
    }
    const std::vector<CGameObject*>& children = mChildren.GetDrawOrder();
    bool nearer = false;
    for (CGameObject* child : children)
    {
        if (child->IsNearThanParent())
            nearer = true;
        else
            child->Render();
    }
    // The object draws itself after the children behind it, and its Draw sets the model-view
    // matrix again, because theirs left their own matrices in the renderer.
    Draw();
    if (nearer)
        for (CGameObject* child : children)
            if (child->IsNearThanParent())
                child->Render();
}

// The base kind shows nothing itself; it only hands its world matrix to the renderer, and does
// nothing when there is no renderer.
void CGameObject::Draw()
{
    if (CRenderer* renderer = CRenderer::Instance())
        renderer->SetModelViewMatrix(mWorldMatrix);
}

// Refuses an element whose name is not this kind's type name, before anything is changed. Each
// child is read completely before it is added, and the unique_ptr keeps ownership until Add
// succeeds, so a refused child is freed.
bool CGameObject::ReadXml(const pugi::xml_node& iElement)
{
    if (!iElement || std::strcmp(iElement.name(), GetTypeName()) != 0)
        return false;
    mProperties.ReadXml(iElement);
    mAnimations.Clear();
    if (pugi::xml_node animations = FindChild(iElement, "ANIMATIONS"))
    {
        mAnimations.ReadXml(animations);
        if (CAnimationMan* manager = CAnimationMan::Instance())
            manager->RegisterAll(mAnimations);
    }
    for (pugi::xml_node element = iElement.first_child(); element; element = element.next_sibling())
    {
        if (element.type() != pugi::node_element)
            continue;
        std::unique_ptr<CGameObject> child = CreateObjectByName(element.name(), "");
        if (!child)
            continue;
        // A child that fails to read, or repeats a sibling's name, is dropped; its siblings still load.
        if (child->ReadXml(element) && mChildren.Add(child.get()))
            child.release();
    }
    // Runs once the children are in place, so the matrix built from the properties just read
    // reaches all of them. Declared animations start after that, on a finished object.
    OnLoaded();
    StartDeclaredAnimations();
    return true;
}

void CGameObject::StartDeclaredAnimations()
{
    std::vector<CAnimation*> animations = mAnimations.GetAnimations();
    for (CAnimation* animation : animations)
        if (animation->IsStartPlaying() && mAnimations.Contains(animation))
            animation->StartPlaying();
}

void CGameObject::OnTreeLoaded()
{
    for (CGameObject* child : mChildren.GetObjects())
        child->OnTreeLoaded();
}

void CGameObject::PreloadResources(bool iDeferred)
{
    for (CAnimation* animation : mAnimations.GetAnimations())
        animation->PreloadResources(iDeferred);
    for (CGameObject* child : mChildren.GetObjects())
        child->PreloadResources(iDeferred);
}

void CGameObject::OnLocaleChanged()
{
    for (CAnimation* animation : mAnimations.GetAnimations())
        animation->OnLocaleChanged();
    // Hint text that comes from an id is looked up again in the new language; text given literally
    // stays as it is.
    RefreshHintText();
    for (CGameObject* child : mChildren.GetObjects())
        child->OnLocaleChanged();
}

// Makes this object a copy of the other one, with copies of its animations and, recursively, its
// children. OnLoaded is called here for the copied children but not for this object itself, which
// is left to the caller. A child whose kind cannot be created, or that Add refuses, is skipped and
// the rest are still copied.
void CGameObject::CopyFrom(CGameObject& iOther)
{
    if (&iOther == this)
        return;
    SetId(iOther.GetId());
    mProperties.CopyFrom(iOther.mProperties);
    mAnimations.Clear();
    for (CAnimation* source : iOther.mAnimations.GetAnimations())
    {
        std::unique_ptr<CAnimation> animation = CreateAnimationByKind(source->GetKind(), this);
        if (!animation)
            continue;
        animation->CopyFrom(*source);
        // The plain pointer is taken before the move, because the unique_ptr is empty afterwards
        // and the manager still has to be given the animation.
        CAnimation* copy = animation.get();
        mAnimations.Add(std::move(animation));
        if (CAnimationMan* manager = CAnimationMan::Instance())
            manager->Register(copy);
    }
    // A script asks for the copy, and a handler of one of the old children may be the one running.
    for (CGameObject* child : mChildren.GetObjects())
        CDestroyQueue::Destroy(child);
    for (CGameObject* source : iOther.mChildren.GetObjects())
    {
        std::unique_ptr<CGameObject> child = CreateObjectByKind(source->GetKind(), "");
        if (!child)
            continue;
        child->CopyFrom(*source);
        child->OnLoaded();
        child->StartDeclaredAnimations();
        if (mChildren.Add(child.get()))
            child.release();
    }
}

void CGameObject::OnLoaded()
{
    // The first call may map the box with an outdated world matrix. The transform update that
    // follows maps it again with the new one and also places the children.
    UpdateBounds();
    UpdateLocalTransform();
    RefreshHintText();
    ResolveCursor();
}

std::unique_ptr<CObjectCollision> CGameObject::CreateCollision()
{
    return std::make_unique<CObjectCollisionBox>(this);
}

// The shape is built on the first request and kept, so later calls return the same one.
CObjectCollision& CGameObject::GetCollision()
{
    if (!mCollision)
        mCollision = CreateCollision();
    return *mCollision;
}

// Replaces the box derived from size and pivot until UpdateBounds next runs. An empty box is
// stored, but the world bounds keep their previous value until the next transform update.
void CGameObject::SetLocalBounds(const CRectF& iBounds)
{
    mLocalBounds = iBounds;
    if (iBounds.IsEmpty())
        return;
    mWorldBounds = iBounds;
    TransformBounds(mWorldBounds, mWorldMatrix);
    PublishWorldBounds();
}

bool CGameObject::IsPointInside(const CVector2& iPoint)
{
    return ContainsPointInBox(iPoint);
}

void CGameObject::OnPropertyChanged(CProperty&) {}

void CGameObject::OnTransformChanged(CProperty& iProperty)
{
    // The matrices are rebuilt before the hook is called, so an override of OnPropertyChanged
    // already sees the new placement.
    UpdateLocalTransform();
    OnPropertyChanged(iProperty);
}

void CGameObject::OnBoxChanged(CProperty& iProperty)
{
    UpdateBounds();
    OnPropertyChanged(iProperty);
}

void CGameObject::OnCursorChanged(CProperty&)
{
    ResolveCursor();
}

// Turns the cursor name into an object through its CRC-32. A name that finds nothing, or that is
// set while there is no lookup, is erased from the property, so a state saved afterwards holds an
// empty name.
void CGameObject::ResolveCursor()
{
    mCursor = nullptr;
    const std::string& name = mCursorName.GetValue();
    if (name.empty())
        return;
    if (sCursorLookup)
        mCursor = sCursorLookup->FindGameCursor(Crc32(name));
    if (!mCursor)
        mCursorName.StoreValue(std::string());
}

void CGameObject::SetHintTextValue(CSimpleProperty<std::u16string>& iProperty, const std::u16string& iValue)
{
    iProperty.StoreValue(iValue);
    mHintText = iValue;
    mHintTextId.StoreValue(std::string());
}

void CGameObject::SetHintTextIdValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue)
{
    iProperty.StoreValue(iValue);
    RefreshHintText();
}

// A non-empty id wins and clears the literal text. With text "Door" and then id "door_hint", the
// text property is emptied and the hint comes from the text manager; setting the id back to empty
// then gives an empty hint, not "Door". Without a text manager the hint is empty, but the id is
// kept.
void CGameObject::RefreshHintText()
{
    if (!mHintTextId.GetValue().empty())
    {
        CTextMan* texts = CTextMan::Instance();
        mHintText = texts ? texts->GetText(mHintTextId.GetValue()) : std::u16string();
        mHintTextProperty.StoreValue(std::u16string());
    }
    else
    {
        mHintText = mHintTextProperty.GetValue();
        mHintTextId.StoreValue(std::string());
    }
}

// Runs the code with this object's id as its argument. Having no code counts as success, while
// code with no Lua manager to run it counts as failure.
bool CGameObject::CallHandler(const std::string& iCode)
{
    if (iCode.empty())
        return true;
    CLuaMan* lua = CLuaMan::Instance();
    // The text is copied: the handler may change the very property it came from.
    return lua && lua->ExecuteWithArgument(std::string(iCode), GetId());
}

void CGameObject::RunStateHandler(bool iSave)
{
    if (AreLuaHandlersEnabled())
        CallHandler(iSave ? mOnSaveState.GetValue() : mOnLoadState.GetValue());
}

bool CGameObject::CallHandler(const std::string& iCode, const std::string& iArgument)
{
    if (iCode.empty())
        return true;
    CLuaMan* lua = CLuaMan::Instance();
    return lua && lua->ExecuteWithArgument(std::string(iCode), iArgument);
}

void CGameObject::ReportEvent(int iEvent)
{
    if (mEventListener)
        mEventListener->OnGameObjectEvent(this, iEvent);
}

// Button 2 runs on_click and button 8 runs on_right_click. The result says whether there is code
// for the button, not whether it ran or succeeded. The event listener is told afterwards for any
// button, with or without code.
bool CGameObject::OnClick(uint32_t iButton)
{
    bool handled = false;
    if (iButton == 2 || iButton == 8)
    {
        const std::string code = iButton == 2 ? mOnClick.GetValue() : mOnRightClick.GetValue();
        handled = !code.empty();
        if (AreLuaHandlersEnabled())
            CallHandler(code);
    }
    ReportEvent(IGameObjectEventListener::EventClick);
    return handled;
}

bool CGameObject::OnMouseDown(uint32_t iButton)
{
    bool handled = false;
    if (iButton == 2 && AreLuaHandlersEnabled())
    {
        const std::string code = mOnMouseDown.GetValue();
        handled = !code.empty();
        CallHandler(code);
    }
    ReportEvent(IGameObjectEventListener::EventMouseDown);
    return handled;
}

bool CGameObject::OnMouseUp(uint32_t iButton)
{
    bool handled = false;
    if (iButton == 2 && AreLuaHandlersEnabled())
    {
        const std::string code = mOnMouseUp.GetValue();
        handled = !code.empty();
        CallHandler(code);
    }
    ReportEvent(IGameObjectEventListener::EventMouseUp);
    return handled;
}

bool CGameObject::OnMouseMove()
{
    ReportEvent(IGameObjectEventListener::EventMouseMove);
    return false;
}

bool CGameObject::OnMouseEnter()
{
    // The hover state changes before the handler runs, so the script already finds the object
    // hovered.
    mHovered = true;
    if (AreLuaHandlersEnabled())
        CallHandler(mOnMouseEnter.GetValue());
    ReportEvent(IGameObjectEventListener::EventMouseEnter);
    return false;
}

bool CGameObject::OnMouseLeave()
{
    mHovered = false;
    if (AreLuaHandlersEnabled())
        CallHandler(mOnMouseLeave.GetValue());
    ReportEvent(IGameObjectEventListener::EventMouseLeave);
    return false;
}

// The order of the writes is the format, and Deserialize must read in the same order. A child's
// kind is written twice: once in front of its record, so that the reader knows what to create, and
// again as the first value of the record, where the child checks it against its own.
bool CGameObject::Serialize(CStream& iStream)
{
    uint32_t kind = static_cast<uint32_t>(mKind);
    if (!iStream.WriteValue(kind) || !CRegistryObject::Serialize(iStream) ||
        !mProperties.Serialize(iStream) || !SerializeObject(mAnimations, iStream) ||
        !SerializeObject(mAttachedAnimations, iStream))
        return false;
    uint32_t count = static_cast<uint32_t>(mChildren.GetCount());
    if (!iStream.WriteValue(count))
        return false;
    for (CGameObject* child : mChildren.GetObjects())
    {
        uint32_t childKind = static_cast<uint32_t>(child->GetKind());
        if (!iStream.WriteValue(childKind) || !SerializeObject(*child, iStream))
            return false;
    }
    return true;
}

bool CGameObject::Deserialize(CStream& iStream)
{
    // Children are read recursively: a saved tree nested deeper than any scene is refused before
    // it can exhaust the stack.
    struct CDepth
    {
        CDepth() { ++tReadDepth; }
        ~CDepth() { --tReadDepth; }
    } depth;
    // The outermost object counts as depth 1, so 256 nested levels are read and the 257th is
    // refused. The guard's destructor lowers the count on every return path.
    if (tReadDepth > kMaxReadDepth)
        return false;
    uint32_t kind;
    if (!iStream.ReadValue(kind) || kind != static_cast<uint32_t>(mKind))
        return false;
    if (!CRegistryObject::Deserialize(iStream) || !mProperties.Deserialize(iStream))
        return false;
    // Restored animations keep their IDs, which scripts and the attached set refer to.
    mAttachedAnimations.Clear();
    if (!DeserializeObject(mAnimations, iStream))
        return false;
    if (CAnimationMan* manager = CAnimationMan::Instance())
        manager->RegisterAllWithIds(mAnimations);
    if (!DeserializeObject(mAttachedAnimations, iStream))
        return false;
    // The old children go before the new ones arrive, as they may share names and Add refuses a
    // repeated name. A read that fails before this step keeps the old children; one that fails
    // after it leaves the object with none.
    DeleteChildren();
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    // The count comes from the stream: children are made one at a time, never reserved up front, and
    // the first record that fails ends the read.
    std::vector<CGameObject*> created;
    bool failed = false;
    for (uint32_t i = 0; i < count && !failed; ++i)
    {
        uint32_t childKind;
        std::unique_ptr<CGameObject> child;
        // The factory takes a signed kind, so a stored value above INT32_MAX is rejected instead
        // of turning negative in the cast.
        if (iStream.ReadValue(childKind) && childKind <= static_cast<uint32_t>(INT32_MAX))
            child = CreateObjectByKind(static_cast<int32_t>(childKind), "");
        if (!child || !DeserializeObject(*child, iStream) || !mChildren.Add(child.get()))
        {
            failed = true;
            continue;
        }
        created.push_back(child.release());
    }
    if (!failed)
        return true;
    // The children already added are deleted again, and their destructors take them out of
    // mChildren, so no half-read list remains.
    for (CGameObject* child : created)
        delete child;
    return false;
}

void CGameObject::OnDeserialized()
{
    for (CAnimation* animation : mAnimations.GetAnimations())
        animation->OnOwnerDeserialized();
    OnLoaded();
}

// The collection calls this when a child joins. The child and its subtree are placed under this
// object at once, so a caller of Add need not update the transform.
void CGameObject::OnChildAdded(CGameObjectCollection*, CGameObject* iObject)
{
    iObject->mParent = this;
    iObject->mParentWorldMatrix = mWorldMatrix;
    iObject->UpdateWorldTransform();
}

void CGameObject::OnChildRemoved(CGameObjectCollection*, CGameObject* iObject)
{
    // Only the link is cut. The child keeps its last inherited matrix, so its world placement
    // stays the same until it is moved or added elsewhere.
    iObject->mParent = nullptr;
}

void CGameObject::OnChildrenRemoved(CGameObjectCollection*, const std::vector<CGameObject*>& iObjects)
{
    for (CGameObject* object : iObjects)
        object->mParent = nullptr;
}

void CGameObject::AddListener(IGameObjectListener* iListener)
{
    // Null and repeated listeners are ignored, so each is told once and one RemoveListener call is
    // enough.
    if (iListener && std::find(mListeners.begin(), mListeners.end(), iListener) == mListeners.end())
        mListeners.push_back(iListener);
}

void CGameObject::RemoveListener(IGameObjectListener* iListener)
{
    mListeners.erase(std::remove(mListeners.begin(), mListeners.end(), iListener), mListeners.end());
}

// Visits an object before its children, so a collecting visitor receives parents ahead of their
// descendants.
void CGameObject::Accept(CGameObjectVisitor& iVisitor)
{
    iVisitor.Visit(this);
    for (CGameObject* child : mChildren.GetObjects())
        child->Accept(iVisitor);
}

// Climbs the parent links, starting above this object: an object is not its own descendant, and
// null gives false.
bool CGameObject::IsDescendantOf(const CGameObject* iObject) const
{
    for (const CGameObject* parent = mParent; parent; parent = parent->mParent)
        if (parent == iObject)
            return true;
    return false;
}

// A null neighbour stands for the end of the list, which is drawn last. The move counts only among
// siblings on the same side of the parent: one drawn behind the parent stays behind it.
void CGameObject::BringToFront()
{
    if (mParent)
        mParent->mChildren.MoveBefore(this, nullptr);
}

void CGameObject::SendToBack()
{
    if (mParent)
        mParent->mChildren.MoveBefore(this, mParent->mChildren.GetFirst());
}

void CGameObject::SetDepth(CGameObject* iBefore)
{
    if (mParent)
        mParent->mChildren.MoveBefore(this, iBefore);
}

// Moves the object up to its nearest ancestor of kind 1, keeping its place on screen. It answers
// false when there is no such ancestor, and also when that ancestor is already the parent, which
// AttachKeepingWorld refuses.
bool CGameObject::Unlink()
{
    for (CGameObject* ancestor = mParent; ancestor; ancestor = ancestor->mParent)
        if (ancestor->GetKind() == 1)
            return ancestor->AttachKeepingWorld(this);
    return false;
}

// Without a destroy queue the object is freed before this returns, so the caller must not use it
// afterwards.
void CGameObject::Delete()
{
    CDestroyQueue::Destroy(this);
}

// Answers false, leaving oLocal untouched, when the world matrix cannot be inverted, as with a
// zero scale.
bool CGameObject::WorldToLocal(const CVector2& iPoint, CVector2& oLocal) const
{
    CMatrix3 inverse = mWorldMatrix;
    if (!inverse.Invert())
        return false;
    oLocal = inverse.Transform(iPoint);
    return true;
}

bool CGameObject::ContainsPointInBox(const CVector2& iPoint) const
{
    // The cheap test on the upright world bounds comes first and spares most misses the matrix
    // inversion. It is not enough alone: a 100 by 100 box turned by 45 degrees at the origin has
    // bounds of about 70.7 each way, so (60, 60) passes, but its local point lies about 84.9 from
    // the centre along one axis, beyond the edge at 50. Points exactly on an edge count as inside.
    if (!WorldBoundsContain(iPoint))
        return false;
    CVector2 local;
    if (!WorldToLocal(iPoint, local))
        return false;
    return local.x >= mLocalBounds.x1 && local.x <= mLocalBounds.x2 && local.y >= mLocalBounds.y1 &&
           local.y <= mLocalBounds.y2;
}

// Names run from the root down to this object, joined by slashes, such as "scene/room/door". A
// parentless object gives just its own name.
std::string CGameObject::GetPath() const
{
    std::string path = GetName();
    for (const CGameObject* ancestor = mParent; ancestor; ancestor = ancestor->mParent)
        path = ancestor->GetName() + "/" + path;
    return path;
}

} // namespace Engine
