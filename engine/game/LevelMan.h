#pragma once
// Loads levels and location packs, keeps the current location, registers every location pack and every
// object inside them under IDs, shows the loader screen while a level loads, updates and draws the
// current location each frame, and saves and restores the level state.

#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/Registry.h"
#include "core/Serializable.h"
#include "core/Singleton.h"
#include "game/PackListener.h"
#include "input/InputHandler.h"
#include "input/InputTargets.h"
#include "render/PostEffectRenderable.h"
#include "text/HintText.h"
#include "text/LocaleManListener.h"

namespace Engine
{

class CGameObject;
class CGUIPack;
class CLoaderScreen;
class ILoaderListener;
class CLocaleMan;
class CLocationPack;
class CObjectTransition;
class CPack;
class CPostEffect;

class CLevelMan : public CSingletonOf<CLevelMan>,
                  public IInputHandler,
                  public ISerializable,
                  public IPackListener,
                  public IRegistryListener,
                  public IPostEffectRenderable,
                  public ILocaleManListener
{
public:
    CLevelMan();
    ~CLevelMan() override;
    CLevelMan(const CLevelMan&) = delete;
    CLevelMan& operator=(const CLevelMan&) = delete;

    // Loads the level in that assets folder ("Levels/<name>", the name a single safe name); a non-empty
    // start location replaces the level's own. False, with nothing changed, when the folder or its
    // level.xml cannot be read.
    bool LoadLevel(const std::string& iFolder, const std::string& iStartLocation);
    // The first part of LoadLevel: the level's settings, its packs (through the store) and its script
    // names from a parsed "level.xml"; the scripts' texts are not read.
    bool ReadDescription(const pugi::xml_node& iRoot);
    // Loads "Locations/<name>" outside a level, replacing a pack registered under that name.
    bool LoadLocationPack(const std::string& iName);
    // Reads the location pack of that folder ("Locations/hall") again and puts the new pack in place of
    // the one read from there before, current again when the old one was. False, with the old pack kept,
    // when no registered pack came from that folder or the folder no longer gives a pack.
    bool ReloadLocationPack(const std::string& iFolder);
    bool SetCurrentPack(CLocationPack* iPack);
    // Leaves no location current.
    void ResetCurrentPack() { mCurrentPack = nullptr; }
    // Takes a pack out of the level at once and destroys it at the end of the frame, so a handler of one
    // of its objects may unload it.
    void UnloadPack(CLocationPack* iPack);
    // Drops the level. The packs leave the registries at once and are destroyed at the end of the
    // frame, so this is safe from a handler of one of their objects.
    void Reset();

    bool RegisterPack(CLocationPack* iPack);
    void UnregisterPack(CLocationPack* iPack);
    // Unregisters the object and its subtree and leaves it to the destroy queue.
    void DeleteObject(CGameObject* iObject);

    // Per frame, in the main task's order.
    bool RefreshHover(bool iGUIHovered);
    void Update();
    // Through the post effect when there is one, which draws the scene under itself.
    void Draw();
    // The level itself, without the post effect.
    void RenderScene() override;
    // Text drawing is not part of the engine yet: the steps stop before anything is measured.
    void DrawHint();
    // End of frame: forgets a current pack that is about to go, then destroys the dropped packs.
    void EndFrame();

    // Ends the running transition (it jumps to its end state) and starts the new one, forwards or
    // backwards, at real time now. A transition without both objects is refused (false) and freed.
    bool SetTransition(std::unique_ptr<CObjectTransition> iTransition, bool iBackward);
    CObjectTransition* GetTransition() const { return mTransition.get(); }

    // Replaces the post effect (the old one is stopped and destroyed) and starts the new one, at real
    // time now, unless the duration is too short to run: it then keeps the look it was built with.
    void SetPostEffect(std::unique_ptr<CPostEffect> iEffect, float iDuration);
    CPostEffect* GetPostEffect() const { return mPostEffect.get(); }
    // Whether the post effect is dropped once its run is over (a fade out) or stays (a fade in).
    void SetRemovePostEffectWhenDone(bool iRemove) { mRemovePostEffectWhenDone = iRemove; }
    bool GetRemovePostEffectWhenDone() const { return mRemovePostEffectWhenDone; }

    // Selects one of the application's loader screens by name; none for an unknown name.
    void SetLoaderScreen(const std::string& iName);
    CLoaderScreen* GetLoaderScreen() const { return mLoaderScreen; }

    // Mouse events go to the objects under the mouse in the current location.
    bool OnClick(uint32_t iButton) override;
    bool OnMouseDown(uint32_t iButton) override;
    bool OnMouseUp(uint32_t iButton) override;
    bool OnMouseMove() override;
    // Enter and Escape run the current location's texts.
    bool OnKeyDown(int32_t iKey) override;

    bool Serialize(CStream& iStream) override;
    // Replaces the level by the saved one; false at the first item that cannot be read.
    bool Deserialize(CStream& iStream) override;
    // Told once per location pack Deserialize restores; null for none.
    void SetLoaderListener(ILoaderListener* iListener) { mLoaderListener = iListener; }
    ILoaderListener* GetLoaderListener() const { return mLoaderListener; }

    void OnPackDestroyed(CPack* iPack) override;
    void OnObjectAdded(CRegistry&, CRegistryObject&) override {}
    void OnObjectRemoved(CRegistry& iRegistry, CRegistryObject& iObject) override;
    void OnObjectsAdded(CRegistry&, const std::vector<CRegistryEntry>&) override {}
    void OnObjectsRemoved(CRegistry& iRegistry, const std::vector<CRegistryEntry>& iEntries) override;
    // Every loaded location refreshes its localised texts, fonts and textures.
    void OnLocaleChanged() override;

    CLocationPack* FindPackByName(const std::string& iName) const;
    // The registered pack last read from that folder ("Locations/hall"), or none.
    CLocationPack* FindPackByFolder(const std::string& iFolder) const;
    CLocationPack* GetCurrentPack() const { return mCurrentPack; }
    const std::vector<std::unique_ptr<CLocationPack>>& GetLocationPacks() const { return mLocationPacks; }
    // Each object of every registered location pack whose handlers are on runs its "on_savestate" /
    // "on_loadstate" text with its ID; then the level's own text for saving or loading runs.
    void RunSaveStateHandlers();
    void RunLoadStateHandlers();
    const std::vector<CGUIPack*>& GetGUIPacks() const { return mGUIPacks; }
    // A GUI pack of the level was read again: the new one takes the old one's place in the level.
    void ReplaceGUIPack(CGUIPack* iOld, CGUIPack* iNew);
    CRegistry& GetPackRegistry() { return mPackRegistry; }
    CRegistry& GetObjectRegistry() { return mObjectRegistry; }
    const std::string& GetName() const { return mName; }
    void SetName(const std::string& iName) { mName = iName; }
    const std::string& GetStartLocation() const { return mStartLocation; }
    const std::vector<CApplication::CScript>& GetScripts() const { return mScripts; }
    int32_t GetProgressCurrent() const { return mProgressCurrent; }
    int32_t GetProgressTotal() const { return mProgressTotal; }
    size_t GetPendingCount() const { return mPendingPacks.size(); }
    const std::vector<CGameObject*>& GetUpdateList() const { return mUpdateList; }
    // The input routing of this frame (targets back to front, the click set, hovered, captured).
    CInputTargets& GetInputTargets() { return mInputTargets; }
    const std::vector<CGameObject*>& GetTargets() const { return mInputTargets.GetTargets(); }
    CGameObject* GetHovered() const { return mInputTargets.GetHovered(); }
    CGameObject* GetCaptured() const { return mInputTargets.GetCaptured(); }

    std::string mOnInit;
    std::string mOnLoad;
    std::string mOnUpdate;
    std::string mOnSavingState;
    std::string mOnLoadState;

private:
    bool ReadLevel(const pugi::xml_node& iRoot);
    // Takes the pack into the level, registers it and runs its init and load steps; true when all of it
    // succeeds. oAdded is the pack once registered, null when it could not be (it is then destroyed).
    bool AddAndStartPack(std::unique_ptr<CLocationPack> iPack, CLocationPack*& oAdded);
    void DrawLoaderScreen();
    // Runs a hook text; false when the level changed meanwhile (a newer load took over).
    bool RunText(const std::string& iText, uint64_t iGeneration);
    void RunStateHandlers(bool iSave);
    // Takes an owned pack out of the list, to be destroyed at the end of the frame.
    void QueuePack(CLocationPack* iPack);
    void ForgetObject(CGameObject* iObject);
    void ForgetUpdateList();
    void DestroyPending();
    // Takes the transition out of use; it is freed at the end of the frame, as its own handlers or its
    // update may be on the call stack.
    void RetireTransition();

    std::vector<std::unique_ptr<CLocationPack>> mLocationPacks;
    std::vector<CGUIPack*> mGUIPacks;
    std::string mName;
    CLoaderScreen* mLoaderScreen = nullptr;
    CRegistry mPackRegistry;
    CRegistry mObjectRegistry;
    CLocationPack* mCurrentPack = nullptr;
    std::vector<CApplication::CScript> mScripts;
    std::string mStartLocation;
    int32_t mProgressCurrent = 0;
    int32_t mProgressTotal = 0;
    std::vector<std::unique_ptr<CLocationPack>> mPendingPacks;
    // Entries of objects that leave the registry during the frame become null.
    // The current location's tree, rebuilt only when the trees changed, another location became current
    // or an object left the registry.
    std::vector<CGameObject*> mUpdateList;
    // Beside each entry: whether the object's kind keeps the plain Update, so that the walk can tell from
    // the object's frame values alone that its Update would do nothing.
    std::vector<bool> mPlainUpdate;
    const CGameObject* mUpdateRoot = nullptr;
    uint64_t mUpdateGeneration = 0;
    // Input routing state; filled by the routing of mouse and keys.
    CInputTargets mInputTargets;
    // Counts resets, so a load that a script replaced by another one stops where it is.
    uint64_t mGeneration = 0;
    // The locale manager this one listens to, while both live.
    CLocaleMan* mLocaleMan = nullptr;
    CHintText mHint;
    ILoaderListener* mLoaderListener = nullptr;
    std::unique_ptr<CObjectTransition> mTransition;
    std::vector<std::unique_ptr<CObjectTransition>> mRetiredTransitions;
    std::unique_ptr<CPostEffect> mPostEffect;
    bool mRemovePostEffectWhenDone = false;
};

} // namespace Engine
