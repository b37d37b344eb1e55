#pragma once
// The node of the scene graph and base of every visible or clickable thing: a named object with a 2D
// transform, a box, visibility and depth rules, owned children, mouse handlers given as Lua texts, and
// its XML, binary and copy forms.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "animation/AnimationSet.h"
#include "animation/AttachedAnimations.h"
#include "core/Matrix3.h"
#include "core/ObjectPool.h"
#include "core/PropertyEventHandler.h"
#include "core/PropertySet.h"
#include "core/RectF.h"
#include "core/RegistryObject.h"
#include "core/SimpleProperty.h"
#include "core/Vector2.h"
#include "input/InputHandler.h"
#include "scene/GameObjectCollection.h"
#include "scene/GameObjectCollectionListener.h"

namespace Engine
{

class CGameObjectVisitor;
class CObjectCollision;
class IGameCursorLookup;
class IGameObjectEventListener;
class IGameObjectListener;

class CGameObject : public IPropertyEventHandler,
                    public IInputHandler,
                    public CRegistryObject,
                    public IGameObjectCollectionListener
{
public:
    static constexpr int32_t kKind = 0;
    static constexpr uint32_t kClassBit = 0x1;
    // The registry kind every game object carries.
    static constexpr uint8_t kRegistryKind = 1;
    // Every kind lives in the object pool: a scene's objects lie together, in the order they were made.
    static void* operator new(size_t iBytes) { return CObjectPool::Allocate(iBytes); }
    static void operator delete(void* iObject, size_t iBytes) noexcept
    {
        CObjectPool::Release(iObject, iBytes);
    }
    // The registered object as a game object, or null when it is none.
    static CGameObject* FromRegistryObject(CRegistryObject* iObject)
    {
        return iObject && iObject->GetRegistryKind() == kRegistryKind ? static_cast<CGameObject*>(iObject)
                                                                      : nullptr;
    }

    explicit CGameObject(const std::string& iName = std::string());
    CGameObject(const CGameObject&) = delete;
    CGameObject& operator=(const CGameObject&) = delete;

    // Tells the listeners (once) that the object goes away; they may unregister during the call.
    virtual void NotifyDestroyed();
    ~CGameObject() override;

    virtual const char* GetTypeName() const { return "OBJECT"; }
    virtual CProperty* FindProperty(const std::string& iName);

    virtual void UpdateLocalTransform();
    // Rebuilds the world matrix and box and pushes them down the whole subtree.
    virtual void UpdateWorldTransform();
    virtual void UpdateBounds();

    // For objects that a control owns and draws itself without making them children: they take the
    // control's world matrix as their parent's.
    void SetParentWorldMatrix(const CMatrix3& iMatrix)
    {
        mParentWorldMatrix = iMatrix;
        UpdateWorldTransform();
    }
    // The objects a control owns and routes input to without making them children; what forgets the
    // control forgets them too.
    virtual void CollectInnerObjects(std::vector<CGameObject*>&) const {}

    // The front-most object of this subtree under the world point, or null.
    virtual CGameObject* HitTest(const CVector2& iPoint);
    // Every object of this subtree under the point, appended back to front.
    virtual void CollectHits(const CVector2& iPoint, std::vector<CGameObject*>& ioHits);
    // Whether CollectHits may find something outside the world bounds when the object has no children:
    // kinds that route hits to inner objects of their own answer true.
    virtual bool CollectsHitsOutsideBounds() const { return false; }
    // Makes iChild a child of this object without moving it on screen. Refused for null, the current
    // parent, itself, a descendant, the root of a pack, a child whose name a child of this object has, and
    // when this object's world matrix cannot be inverted; a refused child stays where it was.
    virtual bool AttachKeepingWorld(CGameObject* iChild);

    // Per frame: the on_update text (run as written), then the attached animations.
    virtual void Update();
    // Whether this class's Update would do nothing now: no on_update text and no attached animation.
    // Read from the object's frame values line alone.
    bool IsUpdateIdle() const { return mOnUpdateValue.empty() && !mAnimationsAttached; }
    // Asks for what IsUpdateIdle reads ahead of the walk that asks it of every object.
    void PrefetchUpdateState() const
    {
        __builtin_prefetch(&mAnimationsAttached);
        __builtin_prefetch(&mOnUpdateValue);
    }
    // Whether the object is of a kind known to keep this class's Update, transform updates and change
    // handler as they are: updating or moving it runs no code of its kind's own.
    bool IsPlainKind() const;
    virtual void Render();
    virtual void Draw();

    virtual bool ReadXml(const pugi::xml_node& iElement);
    virtual void OnTreeLoaded();
    virtual void PreloadResources(bool iDeferred);
    virtual void OnLocaleChanged();
    // A deep copy of another object of the same kind, its animations copied but not started; the caller
    // runs OnLoaded and then StartDeclaredAnimations afterwards (children are done here).
    virtual void CopyFrom(CGameObject& iOther);
    // Attaches and starts the declared animations marked start_playing.
    void StartDeclaredAnimations();
    // Rebuilds what follows from the properties after they were changed in bulk (load, copy).
    virtual void OnLoaded();
    // A new collision shape on this object: a box for every kind but the polygon.
    virtual std::unique_ptr<CObjectCollision> CreateCollision();
    // The shape test; the base is the box test.
    virtual bool IsPointInside(const CVector2& iPoint);
    // After position, angle, scale, size or pivot changed through SetValue.
    virtual void OnPropertyChanged(CProperty& iProperty);

    // IInputHandler: the mouse handlers; objects take no keys.
    bool OnClick(uint32_t iButton) override;
    bool OnMouseDown(uint32_t iButton) override;
    bool OnMouseUp(uint32_t iButton) override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;

    // The kind, ID, properties and children, each child after its kind.
    bool Serialize(CStream& iStream) override;
    // Creates the children one by one and stops at the first that fails, destroying those it created.
    bool Deserialize(CStream& iStream) override;
    void OnDeserialized() override;
    std::string GetRegistryName() const override { return GetPath(); }

    void OnChildAdded(CGameObjectCollection* iCollection, CGameObject* iObject) override;
    void OnChildRemoved(CGameObjectCollection* iCollection, CGameObject* iObject) override;
    void OnChildrenRemoved(CGameObjectCollection* iCollection,
                           const std::vector<CGameObject*>& iObjects) override;
    void OnChildMoved(CGameObjectCollection*, CGameObject*, CGameObject*) override {}

    // Runs a handler text with its first "{0}" replaced by the object's ID; nothing for an empty text.
    bool CallHandler(const std::string& iCode);
    // The "on_savestate" or "on_loadstate" text, when the object's handlers are on.
    void RunStateHandler(bool iSave);
    // The same with a text placed at "{0}" as a Lua string literal.
    bool CallHandler(const std::string& iCode, const std::string& iArgument);

    void AddListener(IGameObjectListener* iListener);
    void RemoveListener(IGameObjectListener* iListener);
    void SetEventListener(IGameObjectEventListener* iListener) { mEventListener = iListener; }
    IGameObjectEventListener* GetEventListener() const { return mEventListener; }

    void Accept(CGameObjectVisitor& iVisitor);
    bool IsDescendantOf(const CGameObject* iObject) const;
    void BringToFront();
    void SendToBack();
    void SetDepth(CGameObject* iBefore);
    // Moves the object under its nearest layer, keeping it where it is on screen.
    bool Unlink();
    // Destroys the object: out of its tree at once, freed at the end of the frame (CDestroyQueue).
    void Delete();

    CVector2 LocalToWorld(const CVector2& iPoint) const { return mWorldMatrix.Transform(iPoint); }
    // False (and nothing written) when the world matrix cannot be inverted.
    bool WorldToLocal(const CVector2& iPoint, CVector2& oLocal) const;
    CVector2 GetWorldPosition() const { return mWorldMatrix.Transform({0.0f, 0.0f}); }
    // Inside the world box, then inside the local box; never true for a collapsed (zero-scale) object.
    bool ContainsPointInBox(const CVector2& iPoint) const;
    // Whether the point lies in the world bounds, which hold every point at which any kind is hit.
    bool WorldBoundsContain(const CVector2& iPoint) const
    {
        return mWorldBounds.Contains(iPoint.x, iPoint.y);
    }
    bool ContainsPoint(const CVector2& iPoint) { return IsPointInside(iPoint); }
    std::string GetPath() const;

    int32_t GetKind() const { return mKind; }
    uint32_t GetClassFlags() const { return mClassFlags; }
    bool IsOfClass(uint32_t iMask) const { return (mClassFlags & iMask) != 0; }
    bool IsDestroyNotified() const { return mDestroyNotified; }
    // The object's shape, made on first use: most objects are never asked, and loading a location stays
    // free of one allocation per object.
    CObjectCollision& GetCollision();
    // Set while something other than a parent (a pack) owns the object as the root of its tree: such an
    // object is never given a parent, so it cannot be freed by two owners.
    void SetOwnedRoot(bool iOwned) { mOwnedRoot = iOwned; }
    bool IsOwnedRoot() const { return mOwnedRoot; }
    CGameObject* GetParent() const { return mParent; }
    CAnimationSet& GetAnimations() { return mAnimations; }
    CAttachedAnimations& GetAttachedAnimations() { return mAttachedAnimations; }
    const CAttachedAnimations& GetAttachedAnimations() const { return mAttachedAnimations; }
    CGameObjectCollection& GetChildren() { return mChildren; }
    const CGameObjectCollection& GetChildren() const { return mChildren; }
    CPropertySet& GetProperties() { return mProperties; }
    const CMatrix3& GetLocalMatrix() const { return mLocalMatrix; }
    const CMatrix3& GetParentWorldMatrix() const { return mParentWorldMatrix; }
    const CMatrix3& GetWorldMatrix() const { return mWorldMatrix; }
    const CRectF& GetLocalBounds() const { return mLocalBounds; }
    const CRectF& GetWorldBounds() const { return mWorldBounds; }
    bool IsHovered() const { return mHovered; }
    CGameObject* GetCursor() const { return mCursor; }
    // The hint as it is to be shown: the literal text, or the localised text of hint_text_id.
    const std::u16string& GetHintText() const { return mHintText; }

    const std::string& GetName() const { return mName.GetValue(); }
    const CVector2& GetPosition() const { return mFrameValues.position; }
    // What setting mPosition does (the property stores here and its change handler is the object's
    // transform update), without reading the property object itself: for callers that move many objects.
    void SetPosition(const CVector2& iPosition)
    {
        mFrameValues.position = iPosition;
        OnTransformChanged(mPosition);
    }
    float GetAngle() const { return mFrameValues.angle; }
    const CVector2& GetScale() const { return mFrameValues.scale; }
    const CVector2& GetSize() const { return mFrameValues.size; }
    const CVector2& GetPivot() const { return mFrameValues.pivot; }
    bool IsVisible() const { return mFrameValues.visible; }
    bool IsNearThanParent() const { return mFrameValues.nearThanParent; }
    bool IsBoxBoundary() const { return mBoxBoundary.GetValue(); }
    bool IsClickAlways() const { return mClickAlways.GetValue(); }
    bool IsMouseCapture() const { return mMouseCapture.GetValue(); }
    bool AreLuaHandlersEnabled() const { return mLuaHandlersEnabled.GetValue(); }

    // The cursor manager's library of drawn cursors, while it exists.
    static void SetCursorLookup(IGameCursorLookup* iLookup) { sCursorLookup = iLookup; }

protected:
    bool IsPlacementChanged() const { return mPlacementChanged; }
    void MarkPlacementChanged() { mPlacementChanged = true; }
    void ClearPlacementChanged() const { mPlacementChanged = false; }

    void ReportEvent(int iEvent);
    void RefreshHintText();
    void ResolveCursor();
    // Deletes every child (each child's destructor takes it out of the collection).
    void DeleteChildren();
    // For kinds whose box comes from their points rather than size and pivot: the world box follows
    // unless the new box is empty, when it stays as it was.
    void SetLocalBounds(const CRectF& iBounds);
    // Deletes the declared animations without running their handlers. Kinds whose animations refer to
    // parts of them (a sprite's material) call it first in their destructors.
    void DeleteAnimations();

private:
    void OnTransformChanged(CProperty& iProperty);
    void OnBoxChanged(CProperty& iProperty);
    void OnCursorChanged(CProperty& iProperty);
    void SetHintTextValue(CSimpleProperty<std::u16string>& iProperty, const std::u16string& iValue);
    void SetHintTextIdValue(CSimpleProperty<std::string>& iProperty, const std::string& iValue);
    // After every change of the world bounds: the parent's hit table learns the new box.
    void PublishWorldBounds() const
    {
        if (mParent)
            mParent->mChildren.SetHitBounds(mHitSlot, this, mWorldBounds);
    }
    // The children's hit table, made again when a collection has changed since it was last made.
    const std::vector<CGameObjectCollection::CHitEntry>& GetChildHitTable();

    static inline IGameCursorLookup* sCursorLookup = nullptr;

    // The state every frame reads of every object (moving it, the update walk, hit collection, drawing)
    // is declared first and together: in a large scene each object then costs a frame few cache lines.
protected:
    // Kinds set their code and OR in their class bit in their constructors.
    int32_t mKind = kKind;
    uint32_t mClassFlags = kClassBit;

private:
    bool mDestroyNotified = false;
    bool mOwnedRoot = false;
    bool mHovered = false;
    // Where this object's entry is in its parent's hit table, as of the table's last making.
    int32_t mHitSlot = -1;
    CGameObject* mParent = nullptr;
    // The values of the transform and visibility properties: the properties keep them here, beside the
    // matrices, where moving, hit collection and drawing read them without touching the properties.
    struct CFrameValues
    {
        CVector2 position;
        CVector2 scale;
        CVector2 size;
        CVector2 pivot;
        float angle = 0.0f;
        bool visible = true;
        bool nearThanParent = true;
    };
    CFrameValues mFrameValues;
    // Set whenever the world matrix or the box changes; a kind that derives something from them clears
    // it as it brings that up to date, when it is next read.
    mutable bool mPlacementChanged = true;
    // Whether any animation is attached, kept by the attached set: the update walk reads it here.
    bool mAnimationsAttached = false;
    // Where on_update keeps its text: the update walk asks every object whether it has one, and finds
    // the answer in the line it reads for the frame values.
    std::string mOnUpdateValue;
    CMatrix3 mLocalMatrix;
    CMatrix3 mParentWorldMatrix;
    CMatrix3 mWorldMatrix;
    CRectF mLocalBounds = CRectF::Empty();
    CRectF mWorldBounds = CRectF::Empty();
    CGameObjectCollection mChildren;

public:
    // Public so scripts, animations and tests reach them like any other property; the transform and
    // the flags the tree walks read come first.
    CSimpleProperty<CVector2> mPosition;
    CSimpleProperty<float> mAngle;
    CSimpleProperty<CVector2> mScale;
    CSimpleProperty<CVector2> mSize;
    CSimpleProperty<CVector2> mPivot;
    CSimpleProperty<bool> mVisible;
    CSimpleProperty<bool> mNearThanParent;
    CSimpleProperty<std::string> mOnUpdate;

private:
    // Declared before the declared set: animations leave it as they are deleted.
    CAttachedAnimations mAttachedAnimations;

public:
    CSimpleProperty<std::string> mName;
    CSimpleProperty<bool> mBoxBoundary;
    CSimpleProperty<bool> mClickAlways;
    // Set by code only: neither read from elements nor saved.
    CSimpleProperty<bool> mMouseCapture;
    CSimpleProperty<std::string> mOnClick;
    CSimpleProperty<std::string> mOnRightClick;
    CSimpleProperty<std::string> mOnMouseDown;
    CSimpleProperty<std::string> mOnMouseUp;
    CSimpleProperty<std::string> mOnMouseEnter;
    CSimpleProperty<std::string> mOnMouseLeave;
    CSimpleProperty<std::string> mOnSaveState;
    CSimpleProperty<std::string> mOnLoadState;
    CSimpleProperty<bool> mLuaHandlersEnabled;
    CSimpleProperty<std::string> mCursorName;
    CSimpleProperty<std::string> mSystemCursor;
    CSimpleProperty<std::u16string> mHintTextProperty;
    CSimpleProperty<std::string> mHintTextId;

private:
    // After every property: the set names them.
    CPropertySet mProperties;
    CAnimationSet mAnimations;
    std::vector<IGameObjectListener*> mListeners;
    IGameObjectEventListener* mEventListener = nullptr;
    std::unique_ptr<CObjectCollision> mCollision;
    CGameObject* mCursor = nullptr;
    std::u16string mHintText;
};

} // namespace Engine
