#pragma once
// Keeps the GUI packs: owns every registered pack, stacks the shown ones bottom first, registers the
// objects of shown packs under IDs, updates and draws the visible desktops over the location, destroys
// removed packs at the end of the frame, and saves and restores all of it in a saved state.

#include <memory>
#include <string>
#include <vector>

#include "core/Registry.h"
#include "core/Serializable.h"
#include "core/Singleton.h"
#include "input/CursorMan.h"
#include "input/InputHandler.h"
#include "input/InputTargets.h"
#include "scene/GameObjectListener.h"
#include "text/HintText.h"
#include "text/LocaleManListener.h"

namespace Engine
{

class CGameObject;
class CGUIDesktop;
class CGUIInput;
class CGUIPack;
class CLocaleMan;
class ILoaderListener;

class CGUIMan : public CSingletonOf<CGUIMan>,
                public IInputHandler,
                public ILocaleManListener,
                public ISerializable,
                public IRegistryListener,
                public IGameObjectListener
{
public:
    // The cursor manager uses the platform's pointer unless a device is given (tests give their own).
    explicit CGUIMan(std::unique_ptr<CCursorDevice> iCursorDevice = nullptr);
    ~CGUIMan() override;
    // Loads the cursors and applies the player's choice of system cursors.
    bool Init() override;
    CGUIMan(const CGUIMan&) = delete;
    CGUIMan& operator=(const CGUIMan&) = delete;

    // Reads "GUI/<name>", replaces a pack shown under the same name, shows the new one and runs its
    // init and load steps; true only when all of it succeeds.
    bool LoadPack(const std::string& iName);
    // Reads the GUI pack of that folder ("GUI/menu") again and puts the new pack in place of the one read
    // from there before: shown at the same place in the stack when the old one was shown, then its init
    // and load steps run. False, with the old pack kept, when no registered pack came from that folder or
    // the folder no longer gives a pack.
    bool ReloadPack(const std::string& iFolder);
    // Takes the pack into the registry without showing it; a pack that cannot be registered (none,
    // without desktop, a name already used) is destroyed and null is returned.
    CGUIPack* RegisterPack(std::unique_ptr<CGUIPack> iPack);
    // Puts a registered pack on top and registers its objects; true when it is shown afterwards.
    bool ShowPack(CGUIPack* iPack);
    // RegisterPack and ShowPack.
    bool AddPack(std::unique_ptr<CGUIPack> iPack);
    // Out of both registries and the stack at once; destroyed by PurgeDeleted.
    bool RemovePack(CGUIPack* iPack);
    void BringPackToFront(CGUIPack* iPack);
    void SendPackToBack(CGUIPack* iPack);
    // Unregisters the object and its subtree and leaves it to the destroy queue.
    void DeleteObject(CGameObject* iObject);
    // End of frame: destroys the removed packs.
    void PurgeDeleted();
    // Queues every pack for destruction and empties the stack and both registries.
    void Reset();

    // Per frame: rebuilds the visible desktops and the update list; reports whether a GUI object is
    // under the mouse.
    bool UpdateTargets();
    void Update();
    // The visible desktops in stacking order.
    void Draw();
    // Both pointers, the primary on top.
    void DrawCursors() { mCursorMan->Render(); }
    // The hovered object's hint at the mouse, in the font and colours of the top desktop that takes the
    // mouse.
    void DrawHint();

    // Only an input takes the focus: false for anything else, which leaves the focus as it was.
    bool SetFocus(CGameObject* iObject);
    void ResetFocus();
    // Replaces the focused input's text as typing it would; false without a focused input.
    bool SetFocusedText(const std::u16string& iText);
    // Each object of every shown pack (packs bottom first, each tree parent first) whose handlers are
    // on runs its "on_savestate" / "on_loadstate" text with its ID.
    void RunSaveStateHandlers();
    void RunLoadStateHandlers();
    // Replaces the control's children with one label per credits row ("label_0", "label_1", ... 25 units
    // high, 35 apart, as wide as the control, centred, in the row's text style) and fits the control's
    // height to them; false for an object that is not a registered GUI control.
    bool FillWithCredits(CGameObject* iControl);
    // The GUI objects under the mouse this frame, back to front.
    void CollectObjectsUnderCursor(std::vector<CGameObject*>& oObjects) const;
    // Every object of every registered pack shows the texts of the new locale.
    void OnLocaleChanged() override;

    // The cursors, every registered pack, then the IDs of the shown ones, bottom first.
    bool Serialize(CStream& iStream) override;
    // Replaces every pack by the saved ones, each under the ID it carries, and shows them in the saved
    // order; the objects of shown packs keep their IDs. A pack is registered whole or not at all; false at
    // the first record that cannot be read, with the packs read so far kept. Pack listeners are not part
    // of the state: whoever followed a pack links it again by ID.
    bool Deserialize(CStream& iStream) override;
    // Told once per pack Deserialize restores; null for none.
    void SetLoaderListener(ILoaderListener* iListener) { mLoaderListener = iListener; }
    ILoaderListener* GetLoaderListener() const { return mLoaderListener; }

    CGUIPack* FindPackByName(const std::string& iName) const;
    // The registered pack last read from that folder ("GUI/menu"), or none.
    CGUIPack* FindPackByFolder(const std::string& iFolder) const;
    CGUIPack* FindPackById(int32_t iId) const;
    bool IsRegistered(const CGUIPack* iPack) const;
    bool IsShown(const CGUIPack* iPack) const;
    const std::vector<CGUIPack*>& GetPacks() const { return mPacks; }
    CRegistry& GetPackRegistry() { return mPackRegistry; }
    CRegistry& GetObjectRegistry() { return mObjectRegistry; }
    const std::vector<CGUIDesktop*>& GetVisibleDesktops() const { return mVisibleDesktops; }
    size_t GetPendingCount() const { return mPackDeleteQueue.size(); }
    CGameObject* GetHovered() const { return mInputTargets.GetHovered(); }
    CGameObject* GetCaptured() const { return mInputTargets.GetCaptured(); }
    CGUIInput* GetFocus() const { return mFocus; }
    const std::vector<CGameObject*>& GetTargets() const { return mInputTargets.GetTargets(); }
    CInputTargets& GetInputTargets() { return mInputTargets; }
    CCursorMan& GetCursorMan() { return *mCursorMan; }

    // While the GUI has objects under the mouse it takes every click, press and release, so it shields
    // the location below even where its objects have no handler.
    bool OnClick(uint32_t iButton) override;
    bool OnMouseDown(uint32_t iButton) override;
    bool OnMouseUp(uint32_t iButton) override;
    // The pointers follow the mouse before any object sees the move.
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    // The top desktop's Escape and Enter texts first, then the focused control.
    bool OnKeyDown(int32_t iKey) override;
    bool OnKeyUp(int32_t iKey) override;
    bool OnChar(char16_t iCharacter) override;

    void OnObjectAdded(CRegistry&, CRegistryObject&) override {}
    void OnObjectRemoved(CRegistry& iRegistry, CRegistryObject& iObject) override;
    // The focused input going away unregistered (an item of a list box or layout window) lets go of it.
    void OnGameObjectDestroyed(CGameObject* iObject) override;
    void OnObjectsAdded(CRegistry&, const std::vector<CRegistryEntry>&) override {}
    void OnObjectsRemoved(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries) override;

private:
    // Under fresh IDs, or under the IDs the objects carry when they come from a saved state.
    void RegisterObjects(CGUIPack* iPack, bool iKeepIds);
    // The two parts of a saved state: the pack records, then the IDs of the shown packs.
    bool ReadPacks(CStream& iStream);
    bool ReadShownPacks(CStream& iStream);
    void UnregisterObjects(CGameObject* iRoot);
    void Forget(CGameObject* iObject);
    std::unique_ptr<CGUIPack> TakeOwned(CGUIPack* iPack);
    void RunStateHandlers(bool iSave);

    std::vector<std::unique_ptr<CGUIPack>> mOwnedPacks;
    std::vector<CGUIPack*> mPacks;
    CRegistry mPackRegistry;
    CRegistry mObjectRegistry;
    std::vector<CGUIDesktop*> mVisibleDesktops;
    // Entries of objects that leave the registry during the frame become null; the next frame collects
    // the trees again.
    std::vector<CGameObject*> mUpdateList;
    bool mUpdateListValid = false;
    uint64_t mUpdateGeneration = 0;
    std::vector<std::unique_ptr<CGUIPack>> mPackDeleteQueue;
    // Input routing state; filled by the routing of mouse and keys.
    CInputTargets mInputTargets;
    CGUIInput* mFocus = nullptr;
    CHintText mHint;
    CLocaleMan* mLocaleMan = nullptr;
    ILoaderListener* mLoaderListener = nullptr;
    std::unique_ptr<CCursorMan> mCursorMan;
};

} // namespace Engine
