/*
 * Holds the level being played: it reads level.xml, loads the location packs, attaches the GUI
 * packs, then updates, draws and passes input to the objects of the current pack. Location packs
 * are owned here, while GUI packs belong to the GUI manager and are merely listed. Packs and
 * transitions that go out of use are parked and freed later, normally by EndFrame, because a
 * script of theirs may still be on the call stack. Scripts can load another level or drop packs in
 * the middle of a step, so loading compares mGeneration, which Reset raises, and asks
 * mPackRegistry about a pack before going on with it. RefreshHover builds the list that Update
 * walks, so it has to come first in a frame.
 */
#include "game/LevelMan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <pugixml.hpp>

#include "app/TimeMan.h"
#include "core/LoaderListener.h"
#include "core/Panic.h"
#include "core/XmlAttribute.h"
#include "game/GUIPack.h"
#include "game/LoaderScreen.h"
#include "game/LocationPack.h"
#include "game/ObjectTransition.h"
#include "gui/GUIMan.h"
#include "input/Input.h"
#include "platform/TextConversion.h"
#include "render/PostEffect.h"
#include "render/RenderOperation.h"
#include "render/Renderer.h"
#include "scene/Camera.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObjectCollectVisitor.h"
#include "scene/GameObjectCollection.h"
#include "scene/Location.h"
#include "script/LuaMan.h"
#include "storage/PathUtils.h"
#include "storage/Store.h"
#include "text/LocaleMan.h"

namespace Engine
{

namespace
{

const char* const kModule = "LevelMan";

// Counts element nodes alone; text or comments between them would otherwise swell the progress
// total.
size_t CountChildren(const pugi::xml_node& iElement)
{
    size_t count = 0;
    for (pugi::xml_node child = iElement.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element)
            ++count;
    return count;
}

// Gives a separate list of pointers, empty for a null root, so callers can loop over it while the
// tree itself changes. Where scripts run during the loop, an object must be checked again before
// it is used.
std::vector<CGameObject*> CollectTree(CGameObject* iRoot)
{
    if (!iRoot)
        return {};
    CGameObjectCollectVisitor visitor;
    iRoot->Accept(visitor);
    return visitor.GetObjects();
}

// Effects run on real time, read as the float their records keep.
float RealTimeNow()
{
    CTimeMan* time = CTimeMan::Instance();
    return time ? static_cast<float>(time->GetRealTime()) : 0.0f;
}

// Without a script manager the text counts as done and the result is true.
bool Execute(const std::string& iText)
{
    CLuaMan* lua = CLuaMan::Instance();
    return !lua || lua->Execute(iText);
}

} // namespace

CLevelMan::CLevelMan()
{
    // From here on, removals in the object registry reach OnObjectRemoved and OnObjectsRemoved,
    // which purge the update list, the input targets and the transition.
    mObjectRegistry.SetListener(this);
    mLocaleMan = CLocaleMan::Instance();
    if (mLocaleMan)
        mLocaleMan->AddListener(this);
}

CLevelMan::~CLevelMan()
{
    // The stored pointer is used only while it is still the running locale manager; if that one
    // has gone or been replaced, there is nothing to leave and the pointer may dangle.
    if (mLocaleMan && CLocaleMan::Instance() == mLocaleMan)
        mLocaleMan->RemoveListener(this);
    mLocaleMan = nullptr;
    // The listener goes before Clear, so emptying the registry does not call back into a manager
    // that is being destroyed.
    mObjectRegistry.SetListener(nullptr);
    mObjectRegistry.Clear();
    mPackRegistry.Clear();
    // The GUI manager outlives this one: its packs must not report back here.
    for (CGUIPack* pack : mGUIPacks)
        if (pack->GetListener() == this)
            pack->SetListener(nullptr);
    mGUIPacks.clear();
    for (auto& pack : mLocationPacks)
        pack->SetListener(nullptr);
    for (auto& pack : mPendingPacks)
        pack->SetListener(nullptr);
    // Points into the pack lists, so it is nulled before they free their packs.
    mCurrentPack = nullptr;
    mLocationPacks.clear();
    mPendingPacks.clear();
}

// Moves ownership from the live list to the pending one. Raw pointers to the pack stay valid until
// DestroyPending; a pack that is not in the live list is left alone. Unregistering is the caller's
// part.
void CLevelMan::QueuePack(CLocationPack* iPack)
{
    for (auto it = mLocationPacks.begin(); it != mLocationPacks.end(); ++it)
        if (it->get() == iPack)
        {
            mPendingPacks.push_back(std::move(*it));
            mLocationPacks.erase(it);
            return;
        }
}

// Empties the level but frees no location pack, since the call may come from a script of the very
// level being dropped. The post effect is not touched, which is why Deserialize drops it
// separately.
void CLevelMan::Reset()
{
    // Tells a LoadLevel further up the call stack that its level is gone. If that call noted 5 and
    // its on_init script loads another level, the number becomes 6 and the outer call stops at its
    // next check.
    ++mGeneration;
    mCurrentPack = nullptr;
    mInputTargets.Reset();
    ForgetUpdateList();
    RetireTransition();
    mPackRegistry.Clear();
    mObjectRegistry.Clear();
    for (auto& pack : mLocationPacks)
        mPendingPacks.push_back(std::move(pack));
    mLocationPacks.clear();
    for (CGUIPack* pack : mGUIPacks)
        if (pack->GetListener() == this)
            pack->SetListener(nullptr);
    mGUIPacks.clear();
    mName.clear();
    mLoaderScreen = nullptr;
    mScripts.clear();
    mStartLocation.clear();
    mOnInit.clear();
    mOnLoad.clear();
    mOnUpdate.clear();
    mOnSavingState.clear();
    mOnLoadState.clear();
    mProgressCurrent = mProgressTotal = 0;
}

void CLevelMan::DestroyPending()
{
    // A pack's end tells its listener, which may queue nothing new but must not see a half-empty list.
    while (!mPendingPacks.empty())
    {
        // Swapped into a local list first: whatever is queued while these packs are destroyed
        // lands in the emptied member, and the outer loop takes it in another round.
        std::vector<std::unique_ptr<CLocationPack>> packs;
        packs.swap(mPendingPacks);
        for (auto& pack : packs)
            pack->SetListener(nullptr);
        packs.clear();
    }
    mRetiredTransitions.clear();
}

// Parks the transition instead of deleting it, because the caller may be inside its Update or
// Finish. mTransition is null afterwards, and the object lives until DestroyPending.
void CLevelMan::RetireTransition()
{
    if (mTransition)
        mRetiredTransitions.push_back(std::move(mTransition));
}

// The running transition is finished even when the new one is then refused, so passing null simply
// ends it. False means that nothing new was started.
bool CLevelMan::SetTransition(std::unique_ptr<CObjectTransition> iTransition, bool iBackward)
{
    if (mTransition)
    {
        // Out of use before it finishes: the visibility handlers it runs may start another transition.
        CObjectTransition* old = mTransition.get();
        RetireTransition();
        old->Finish();
    }
    if (!iTransition || !iTransition->GetFrom() || !iTransition->GetTo())
        return false;
    // A handler run by Finish may have started a transition of its own. That one is parked without
    // being finished, and the one asked for here takes its place.
    RetireTransition();
    mTransition = std::move(iTransition);
    mTransition->Start(iBackward, RealTimeNow());
    return true;
}

void CLevelMan::EndFrame()
{
    // LoadLocationPack queues the pack it replaces without clearing mCurrentPack, so a pending
    // pack can still be the current one. The pointer must go before the pack's memory does.
    for (const auto& pack : mPendingPacks)
        if (pack.get() == mCurrentPack)
            mCurrentPack = nullptr;
    DestroyPending();
}

void CLevelMan::SetLoaderScreen(const std::string& iName)
{
    CApplication* application = CApplication::Instance();
    mLoaderScreen = application ? application->FindLoaderScreen(iName) : nullptr;
}

void CLevelMan::DrawLoaderScreen()
{
    if (mLoaderScreen)
        mLoaderScreen->ShowProgress(mProgressCurrent, mProgressTotal, CRGBA::White());
}

// The result says whether the level is still the same one, not whether the script succeeded.
bool CLevelMan::RunText(const std::string& iText, uint64_t iGeneration)
{
    Execute(iText);
    return mGeneration == iGeneration;
}

// A failure before Reset leaves the running level as it was. True is also returned when a script
// of the new level loads yet another one midway, because the nested call then takes care of
// starting that level.
bool CLevelMan::LoadLevel(const std::string& iFolder, const std::string& iStartLocation)
{
    // Level names come from the command line, the configuration and scripts: only one folder below
    // "Levels" is ever opened.
    if (!CheckSafeSubfolder(iFolder, "Levels", "level", kModule))
        return false;
    CSource* assets = CStore::Instance() ? CStore::Instance()->GetAssetsSource() : nullptr;
    std::u16string folder = ToWide(iFolder);
    if (!assets || !assets->DirExists(folder))
        return false;
    std::unique_ptr<CMemoryStream> stream = assets->Open(folder + u"/level.xml");
    pugi::xml_document document;
    if (!stream || !ParseXml(document, stream->GetData(), stream->GetSize()))
        return false;

    // The description has parsed by now, so a missing or broken level.xml does not cost the player
    // the old level.
    Reset();
    const uint64_t generation = mGeneration;
    if (!ReadDescription(document.document_element()))
        return false;

    const std::u16string scriptFolder = folder + u"/Scripts/";
    if (assets->DirExists(scriptFolder))
        for (CApplication::CScript& script : mScripts)
        {
            CPack::LoadScriptText(*assets, scriptFolder, script);
            ++mProgressCurrent;
            DrawLoaderScreen();
        }
    // Fills the bar whatever was skipped. With 3 locations, 1 GUI pack and 2 scripts the total is
    // 1 + 6 = 7, while the steps add up to 6 at most; nameless entries or a missing Scripts folder
    // leave it lower still.
    mProgressCurrent = mProgressTotal;
    DrawLoaderScreen();

    if (!iStartLocation.empty())
        mStartLocation = iStartLocation;

    // A pack that cannot be registered (its location's name is taken) is not part of the level.
    std::vector<CLocationPack*> packs;
    // The index moves on only when a pack is kept, since erasing shifts the next pack into the
    // same place. The listener is cleared first, so the erased pack does not report its end here.
    for (size_t i = 0; i < mLocationPacks.size();)
    {
        CLocationPack* pack = mLocationPacks[i].get();
        if (RegisterPack(pack))
        {
            packs.push_back(pack);
            ++i;
            continue;
        }
        pack->SetListener(nullptr);
        mLocationPacks.erase(mLocationPacks.begin() + static_cast<ptrdiff_t>(i));
    }

    // Only GUI packs that are registered and could be shown take part in the Init and Load rounds
    // below.
    std::vector<CGUIPack*> guiPacks;
    if (CGUIMan* gui = CGUIMan::Instance())
        for (CGUIPack* pack : mGUIPacks)
            if (gui->IsRegistered(pack) && gui->ShowPack(pack))
                guiPacks.push_back(pack);

    // Any script from here on may load another level or drop packs: each step checks that the level
    // is still this one and that the pack is still registered.
    CLuaMan* lua = CLuaMan::Instance();
    if (lua)
    {
        // A copy, because a script that loads another level makes Reset clear mScripts while this
        // list is still being run.
        std::vector<CApplication::CScript> scripts = mScripts;
        lua->RunScripts(scripts);
        if (mGeneration != generation)
            return true;
    }
    if (!RunText(mOnInit, generation))
        return true;
    CGUIMan* gui = CGUIMan::Instance();
    auto locationAlive = [this](CLocationPack* iPack)
    { return mPackRegistry.FindByObject(iPack) != nullptr; };
    auto guiAlive = [gui](CGUIPack* iPack) { return gui && gui->IsRegistered(iPack); };
    // The comma drops the result of Init and passes on the generation test alone, so a failing
    // pack does not stop the level. All Init calls come before on_load and the first Load, which
    // lets a pack's Load count on the others having had their Init.
    for (CLocationPack* pack : packs)
        if (locationAlive(pack) && (pack->Init(), mGeneration != generation))
            return true;
    for (CGUIPack* pack : guiPacks)
        if (guiAlive(pack) && (pack->Init(), mGeneration != generation))
            return true;
    if (!RunText(mOnLoad, generation))
        return true;
    for (CLocationPack* pack : packs)
        if (locationAlive(pack) && (pack->Load(), mGeneration != generation))
            return true;
    for (CGUIPack* pack : guiPacks)
        if (guiAlive(pack) && (pack->Load(), mGeneration != generation))
            return true;

    // An unknown or empty start name leaves no current pack and avoids the Panic in
    // SetCurrentPack. Coming last, this also overrides a pack that a script made current during
    // the steps above.
    if (CLocationPack* start = FindPackByName(mStartLocation))
        SetCurrentPack(start);
    else
        mCurrentPack = nullptr;
    return true;
}

bool CLevelMan::ReadDescription(const pugi::xml_node& iRoot)
{
    SetLoaderScreen(FindAttribute(iRoot, "loader_screen").value());
    mProgressCurrent = 0;
    // The total starts at 1, not 0, so the screen can be drawn before the entries are counted;
    // ReadLevel adds the counts to it.
    mProgressTotal = 1;
    DrawLoaderScreen();
    return ReadLevel(iRoot);
}

bool CLevelMan::ReadLevel(const pugi::xml_node& root)
{
    pugi::xml_node locations = FindChild(root, "LOCATIONS");
    pugi::xml_node guis = FindChild(root, "GUIS");
    pugi::xml_node scripts = FindChild(root, "SCRIPTS");
    mProgressTotal += int32_t(CountChildren(locations) + CountChildren(guis) + CountChildren(scripts));

    // pugixml gives empty text for an absent attribute, so a handler that is left out becomes an
    // empty string.
    mName = FindAttribute(root, "name").value();
    mStartLocation = FindAttribute(root, "start_location").value();
    mOnInit = FindAttribute(root, "on_init").value();
    mOnLoad = FindAttribute(root, "on_load").value();
    mOnUpdate = FindAttribute(root, "on_update").value();
    mOnSavingState = FindAttribute(root, "on_saving_state").value();
    mOnLoadState = FindAttribute(root, "on_load_state").value();

    for (pugi::xml_node child = locations.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element || std::strcmp(child.name(), "LOCATION") != 0)
            continue;
        std::string name = FindAttribute(child, "name").value();
        if (name.empty())
            continue;
        auto pack = std::make_unique<CLocationPack>();
        if (pack->LoadFromFolder("Locations/" + name))
        {
            pack->SetListener(this);
            mLocationPacks.push_back(std::move(pack));
        }
        // A pack that fails to load still counts as a step, as its element was counted in the
        // total.
        ++mProgressCurrent;
        DrawLoaderScreen();
    }

    CGUIMan* gui = CGUIMan::Instance();
    for (pugi::xml_node child = guis.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        std::string name = FindAttribute(child, "name").value();
        if (name.empty())
            continue;
        // A GUI pack that is already registered is reused rather than loaded a second time, so it
        // can carry over from the level before.
        CGUIPack* pack = gui ? gui->FindPackByName(name) : nullptr;
        if (!pack && gui)
        {
            auto loaded = std::make_unique<CGUIPack>();
            if (loaded->LoadFromFolder("GUI/" + name))
                pack = gui->RegisterPack(std::move(loaded));
        }
        if (pack)
        {
            // Listing a name twice must not list the pack twice, or LoadLevel would run its Init
            // and Load twice.
            if (std::find(mGUIPacks.begin(), mGUIPacks.end(), pack) == mGUIPacks.end())
                mGUIPacks.push_back(pack);
            pack->SetListener(this);
        }
        ++mProgressCurrent;
        DrawLoaderScreen();
    }

    CPack::ReadScriptList(scripts, kModule, mScripts);
    return true;
}

bool CLevelMan::LoadLocationPack(const std::string& iName)
{
    // The pack refuses a name that is not a single safe one (the empty name included).
    auto pack = std::make_unique<CLocationPack>();
    if (!pack->LoadFromFolder("Locations/" + iName))
        return false;
    if (CLocationPack* old = FindPackByName(iName))
    {
        // The old pack leaves the registry before the new one enters, since registration refuses a
        // name that is taken. By now the new pack has loaded, so a bad folder leaves the old one
        // in place.
        UnregisterPack(old);
        QueuePack(old);
    }
    CLocationPack* added;
    return AddAndStartPack(std::move(pack), added);
}

// The result and oAdded tell different things: oAdded is null only when registration failed, while
// false with oAdded set means that Init or Load failed, or that Init unloaded the pack. The pack
// stays in the level when Init or Load merely fails.
bool CLevelMan::AddAndStartPack(std::unique_ptr<CLocationPack> iPack, CLocationPack*& oAdded)
{
    oAdded = iPack.get();
    oAdded->SetListener(this);
    mLocationPacks.push_back(std::move(iPack));
    if (!RegisterPack(oAdded))
    {
        oAdded->SetListener(nullptr);
        mLocationPacks.pop_back();
        oAdded = nullptr;
        return false;
    }
    bool init = oAdded->Init();
    // Load runs even after a failed Init, but not when the Init scripts have removed the pack from
    // the registry.
    bool load = mPackRegistry.FindByObject(oAdded) && oAdded->Load();
    return init && load;
}

bool CLevelMan::ReloadLocationPack(const std::string& iFolder)
{
    CLocationPack* old = FindPackByFolder(iFolder);
    if (!old)
        return false;
    auto pack = std::make_unique<CLocationPack>();
    // The old pack stays as it is unless the folder gives a new one.
    if (!pack->LoadFromFolder(iFolder))
        return false;
    // Noted before UnloadPack, which clears mCurrentPack.
    bool current = mCurrentPack == old;
    UnloadPack(old);
    CLocationPack* added;
    bool started = AddAndStartPack(std::move(pack), added);
    // Its scripts may have unloaded it again.
    if (current && added && mPackRegistry.FindByObject(added))
        SetCurrentPack(added);
    return started;
}

bool CLevelMan::SetCurrentPack(CLocationPack* iPack)
{
    if (!iPack || !mPackRegistry.FindByObject(iPack))
    {
        Panic("LocationPack not found", kModule, __LINE__);
        return false;
    }
    // Set before the handler runs, so its script already sees the new current pack. The handler
    // runs even when the pack was current before, and its failure does not change the result.
    mCurrentPack = iPack;
    if (CLocation* location = iPack->GetLocation())
        Execute(std::string(location->mOnSetCurrent.GetValue()));
    return true;
}

// Refuses a null pack, one without a root and one already registered. The pack goes in before its
// objects, so when its name is refused no object has been added and nothing needs undoing.
bool CLevelMan::RegisterPack(CLocationPack* iPack)
{
    if (!iPack || !iPack->GetRoot() || mPackRegistry.FindByObject(iPack))
        return false;
    if (mPackRegistry.Add(iPack) == CRegistryObject::kNoId)
        return false;
    for (CGameObject* object : CollectTree(iPack->GetRoot()))
        mObjectRegistry.Add(object);
    return true;
}

// Takes the pack and its objects out of the lookups but frees nothing; QueuePack has to follow if
// the pack is to go.
void CLevelMan::UnregisterPack(CLocationPack* iPack)
{
    if (!iPack)
        return;
    mPackRegistry.Remove(iPack);
    for (CGameObject* object : CollectTree(iPack->GetRoot()))
        mObjectRegistry.Remove(object);
}

void CLevelMan::UnloadPack(CLocationPack* iPack)
{
    if (mCurrentPack == iPack)
        mCurrentPack = nullptr;
    UnregisterPack(iPack);
    QueuePack(iPack);
}

void CLevelMan::DeleteObject(CGameObject* iObject)
{
    if (!iObject)
        return;
    // The whole subtree leaves the registry, update list and input targets before the top object
    // is handed to the destroy queue. ForgetObject is called directly, so this does not depend on
    // an object having been registered.
    for (CGameObject* object : CollectTree(iObject))
    {
        mObjectRegistry.Remove(object);
        ForgetObject(object);
    }
    CDestroyQueue::Destroy(iObject);
}

CLocationPack* CLevelMan::FindPackByName(const std::string& iName) const
{
    return mPackRegistry.FindByName<CLocationPack>(iName);
}

CLocationPack* CLevelMan::FindPackByFolder(const std::string& iFolder) const
{
    if (iFolder.empty())
        return nullptr;
    // The folder is compared as exact text, and a pack that is owned but not registered does not
    // count as found.
    for (const auto& pack : mLocationPacks)
        if (pack->GetFolder() == iFolder && mPackRegistry.FindByObject(pack.get()))
            return pack.get();
    return nullptr;
}

// Rebuilds the update list when the current root or the object trees have changed, then finds what
// lies under the mouse. True means that an object of the location is hovered.
bool CLevelMan::RefreshHover(bool iGUIHovered)
{
    CGameObject* root = mCurrentPack ? mCurrentPack->GetRoot() : nullptr;
    if (root != mUpdateRoot || CGameObjectCollection::GetGeneration() != mUpdateGeneration)
    {
        mUpdateList = CollectTree(root);
        mPlainUpdate.clear();
        // mPlainUpdate matches mUpdateList index by index, so the two must be rebuilt and cleared
        // together.
        for (CGameObject* object : mUpdateList)
            mPlainUpdate.push_back(object->IsPlainKind());
        mUpdateRoot = root;
        mUpdateGeneration = CGameObjectCollection::GetGeneration();
    }
    // Cleared before the early return, so a location shielded by the GUI keeps no targets from the
    // frame before.
    mInputTargets.Clear();
    // A GUI object under the mouse shields the location.
    if (iGUIHovered || !root)
        return false;
    CVector2 point = CCamera::MouseInWorld();
    std::vector<CGameObject*> hits;
    root->CollectHits(point, hits);
    // An object serving as a pointer never takes clicks or hover.
    if (CGUIMan* gui = CGUIMan::Instance())
        gui->GetCursorMan().RemoveCursorObjects(hits);
    mInputTargets.Set(std::move(hits));
    return mInputTargets.GetHovered() != nullptr;
}

void CLevelMan::Update()
{
    // Passed as a copy, because the script may load another level and Reset would clear mOnUpdate
    // while it runs.
    Execute(std::string(mOnUpdate));
    // By index: an update may drop objects or the whole level, which nulls entries or empties the list.
    // Most objects are idle, and the walk waits on memory more than it works: it asks for the objects
    // some places ahead.
    constexpr size_t kAhead = 16;
    // The size is read anew on each round, so a list emptied by an update ends the loop. With 40
    // entries, step 0 prefetches entry 16 and step 23 entry 39; later steps prefetch nothing.
    for (size_t i = 0; i < mUpdateList.size(); ++i)
    {
        if (i + kAhead < mUpdateList.size())
            if (const CGameObject* ahead = mUpdateList[i + kAhead])
                ahead->PrefetchUpdateState();
        // A null entry is skipped, and so is an object that is both of a plain kind and idle; one
        // of another kind gets its Update even when idle.
        if (CGameObject* object = mUpdateList[i]; object && !(mPlainUpdate[i] && object->IsUpdateIdle()))
            object->Update();
    }
    if (CObjectTransition* transition = mTransition.get())
    {
        // A handler run by the last step may have replaced or dropped the transition meanwhile.
        if (!transition->Update(RealTimeNow()) && mTransition.get() == transition)
            RetireTransition();
    }
    // A finished effect stays, and Draw goes on using it, unless the flag asks for its removal.
    if (mPostEffect && !mPostEffect->Update(RealTimeNow()) && mRemovePostEffectWhenDone)
        mPostEffect.reset();
}

// A null effect just ends the current one. Unlike a transition, the old effect is destroyed at
// once, so this must not be called from inside that effect's own Update or Render.
void CLevelMan::SetPostEffect(std::unique_ptr<CPostEffect> iEffect, float iDuration)
{
    if (mPostEffect)
        mPostEffect->Stop();
    mPostEffect = std::move(iEffect);
    if (mPostEffect)
        mPostEffect->Start(iDuration, RealTimeNow());
}

void CLevelMan::Draw()
{
    if (mPostEffect)
        mPostEffect->Render(*this);
    else
        RenderScene();
}

void CLevelMan::RenderScene()
{
    // A running transition draws in place of the current pack, not on top of it.
    if (mTransition)
    {
        mTransition->Render();
        return;
    }
    CRenderer* renderer = CRenderer::Instance();
    CGameObject* root = mCurrentPack ? mCurrentPack->GetRoot() : nullptr;
    if (!renderer || !root)
        return;
    if (renderer->GetModelViewMatrix() != root->GetWorldMatrix())
        renderer->SetModelViewMatrix(root->GetWorldMatrix());
    const CRectF& box = root->GetLocalBounds();
    if (!box.IsEmpty())
        renderer->FillOpaque(box, CRGBA::White());
    root->Render();
}

void CLevelMan::DrawHint()
{
    CLocation* location = mCurrentPack ? mCurrentPack->GetLocation() : nullptr;
    CGameObject* hovered = GetHovered();
    if (!location || !hovered)
        return;
    mHint.Draw(hovered->GetHintText(), location->GetHintFont(), location->mHintTextColor.GetValue(),
               location->mHintBackColor.GetValue(), CCamera::MouseInWorld());
}

bool CLevelMan::OnClick(uint32_t iButton)
{
    return mInputTargets.Click(iButton);
}

bool CLevelMan::OnMouseDown(uint32_t iButton)
{
    return mInputTargets.MouseDown(iButton);
}

bool CLevelMan::OnMouseUp(uint32_t iButton)
{
    // Objects of the location never stop a release from going on.
    mInputTargets.MouseUp(iButton);
    return false;
}

bool CLevelMan::OnMouseMove()
{
    return mInputTargets.MouseMove();
}

bool CLevelMan::OnKeyDown(int32_t iKey)
{
    CLocation* location = mCurrentPack ? mCurrentPack->GetLocation() : nullptr;
    if (!location || (iKey != 1 && iKey != 28))
        return false;
    // The text is copied before it runs, as the script may change or drop the location it came
    // from. An empty handler lets the key go on to others; a set one takes the key whether or not
    // its script succeeds.
    std::string text = iKey == 1 ? location->mOnEscape.GetValue() : location->mOnEnter.GetValue();
    if (text.empty())
        return false;
    Execute(text);
    return true;
}

void CLevelMan::ForgetObject(CGameObject* iObject)
{
    // Nulled for the rest of the frame; the next frame collects the tree again.
    std::replace(mUpdateList.begin(), mUpdateList.end(), iObject, static_cast<CGameObject*>(nullptr));
    // No live root equals null, so the next RefreshHover sees a difference and rebuilds the list.
    mUpdateRoot = nullptr;
    mInputTargets.Forget(iObject);
    // Parked without Finish, because one of the objects it works on is going away.
    if (mTransition && mTransition->Uses(iObject))
        RetireTransition();
}

void CLevelMan::ForgetUpdateList()
{
    mUpdateList.clear();
    mPlainUpdate.clear();
    mUpdateRoot = nullptr;
}

void CLevelMan::OnObjectRemoved(CRegistry&, CRegistryObject& iObject)
{
    if (auto* object = dynamic_cast<CGameObject*>(&iObject))
        ForgetObject(object);
}

// The registry was emptied as a whole, so the lists are dropped outright instead of being searched
// object by object.
void CLevelMan::OnObjectsRemoved(CRegistry&, const std::vector<CRegistryEntry>&)
{
    mInputTargets.Reset();
    ForgetUpdateList();
    RetireTransition();
}

void CLevelMan::OnLocaleChanged()
{
    for (const auto& pack : mLocationPacks)
        if (CGameObject* root = pack->GetRoot())
            root->OnLocaleChanged();
}

void CLevelMan::ReplaceGUIPack(CGUIPack* iOld, CGUIPack* iNew)
{
    auto it = std::find(mGUIPacks.begin(), mGUIPacks.end(), iOld);
    if (it == mGUIPacks.end() || !iNew || iNew == iOld)
        return;
    // The old pack is destroyed at the end of the frame; it must not take the new one out then.
    if (iOld->GetListener() == this)
        iOld->SetListener(nullptr);
    *it = iNew;
    iNew->SetListener(this);
}

// Compares the pointer and does not look into the pack, which is already at its end. For a pack
// that is not listed the erase does nothing.
void CLevelMan::OnPackDestroyed(CPack* iPack)
{
    mGUIPacks.erase(std::remove(mGUIPacks.begin(), mGUIPacks.end(), iPack), mGUIPacks.end());
    if (mCurrentPack == iPack)
        mCurrentPack = nullptr;
}

// Writes the fields in exactly the order Deserialize reads them, so a change here needs the same
// change there. GUI packs are saved by id alone, and mScripts is not part of the record.
bool CLevelMan::Serialize(CStream& iStream)
{
    if (!mPackRegistry.SerializeObjects(iStream))
        return false;
    // -1 stands for no current pack.
    int32_t current = mCurrentPack ? mCurrentPack->GetId() : -1;
    if (!iStream.WriteValue(current) || !WriteString(iStream, mName) ||
        !WriteString(iStream, mStartLocation) ||
        !WriteString(iStream, mLoaderScreen ? mLoaderScreen->GetName() : std::string()))
        return false;
    for (const std::string* text : {&mOnInit, &mOnLoad, &mOnUpdate, &mOnSavingState, &mOnLoadState})
        if (!WriteString(iStream, *text))
            return false;
    if (!iStream.WriteValue(uint32_t(mGUIPacks.size())))
        return false;
    for (CGUIPack* pack : mGUIPacks)
        if (!iStream.WriteValue(pack->GetId()))
            return false;
    if (!WriteBool(iStream, mTransition != nullptr))
        return false;
    if (mTransition &&
        (!iStream.WriteValue(uint32_t(mTransition->GetKind())) || !SerializeObject(*mTransition, iStream)))
        return false;
    if (!WriteBool(iStream, mPostEffect != nullptr))
        return false;
    // The kind comes first so a reader can make the right effect; the flag that says whether it goes
    // when done belongs to this manager, so it follows the effect's record.
    return !mPostEffect ||
           (iStream.WriteValue(uint32_t(mPostEffect->GetKind())) && SerializeObject(*mPostEffect, iStream) &&
            WriteBool(iStream, mRemovePostEffectWhenDone));
}

// Frees the old level at once instead of waiting for EndFrame, so it must not be called from a
// script or object of that level. On failure it returns false midway, and what was read up to then
// stays in the manager.
bool CLevelMan::Deserialize(CStream& iStream)
{
    Reset();
    DestroyPending();
    mPostEffect.reset();
    mRemovePostEffectWhenDone = false;
    uint32_t count;
    if (!iStream.ReadValue(count))
        return false;
    // The count comes from the stream: packs are made one at a time as their records arrive.
    for (uint32_t i = 0; i < count; ++i)
    {
        auto pack = std::make_unique<CLocationPack>();
        if (!DeserializeObject(*pack, iStream) || !pack->GetRoot())
            return false;
        if (!mPackRegistry.AddWithId(pack.get()))
            return false;
        // Objects come back under their saved ids, so ids stored later in the stream can be
        // resolved. This is why the packs precede the current pack and the transition.
        for (CGameObject* object : CollectTree(pack->GetRoot()))
            mObjectRegistry.AddWithId(object);
        pack->SetListener(this);
        mLocationPacks.push_back(std::move(pack));
        if (mLoaderListener)
            mLoaderListener->OnLoadProgress();
    }
    int32_t current;
    std::string loaderScreen;
    if (!iStream.ReadValue(current) || !ReadString(iStream, mName) || !ReadString(iStream, mStartLocation) ||
        !ReadString(iStream, loaderScreen))
        return false;
    mCurrentPack = current == -1 ? nullptr : mPackRegistry.FindById<CLocationPack>(current);
    SetLoaderScreen(loaderScreen);
    for (std::string* text : {&mOnInit, &mOnLoad, &mOnUpdate, &mOnSavingState, &mOnLoadState})
        if (!ReadString(iStream, *text))
            return false;
    uint32_t guiCount;
    if (!iStream.ReadValue(guiCount))
        return false;
    CGUIMan* gui = CGUIMan::Instance();
    for (uint32_t i = 0; i < guiCount; ++i)
    {
        int32_t id;
        if (!iStream.ReadValue(id))
            return false;
        // The GUI manager must have its packs back under the saved ids before this runs; an id it
        // does not know is skipped without failing the load.
        CGUIPack* pack = gui ? gui->FindPackById(id) : nullptr;
        if (pack && std::find(mGUIPacks.begin(), mGUIPacks.end(), pack) == mGUIPacks.end())
        {
            mGUIPacks.push_back(pack);
            pack->SetListener(this);
        }
    }
    bool transition, postEffect;
    if (!ReadBool(iStream, transition))
        return false;
    if (transition)
    {
        uint32_t kind;
        // Create takes a signed number, so larger values are refused before the cast: 4294967295
        // would otherwise arrive as -1.
        if (!iStream.ReadValue(kind) || kind > uint32_t(INT32_MAX))
            return false;
        std::unique_ptr<CObjectTransition> restored = CObjectTransition::Create(int32_t(kind));
        if (!restored)
            return false;
        // Set before the record is read, so that the transition can look up its objects while
        // reading.
        restored->SetRegistry(&mObjectRegistry);
        if (!DeserializeObject(*restored, iStream))
            return false;
        // Stored only after its whole record was read, so a broken record leaves no transition
        // behind.
        mTransition = std::move(restored);
    }
    if (!ReadBool(iStream, postEffect))
        return false;
    if (!postEffect)
        return true;
    uint32_t kind;
    bool removeWhenDone;
    if (!iStream.ReadValue(kind) || kind > uint32_t(INT32_MAX))
        return false;
    std::unique_ptr<CPostEffect> effect = CPostEffect::Create(int32_t(kind));
    if (!effect || !DeserializeObject(*effect, iStream) || !ReadBool(iStream, removeWhenDone))
        return false;
    mPostEffect = std::move(effect);
    mRemovePostEffectWhenDone = removeWhenDone;
    return true;
}

void CLevelMan::RunSaveStateHandlers()
{
    RunStateHandlers(true);
}

void CLevelMan::RunLoadStateHandlers()
{
    RunStateHandlers(false);
}

void CLevelMan::RunStateHandlers(bool iSave)
{
    // Collected first: a handler may delete objects or packs, which then only miss their turn.
    std::vector<CGameObject*> objects;
    for (CRegistryObject* pack : mPackRegistry.GetObjects())
        for (CGameObject* object : CollectTree(static_cast<CPack*>(pack)->GetRoot()))
            objects.push_back(object);
    // Each pointer is checked against the registry just before use, since an earlier handler may
    // have removed the object.
    for (CGameObject* object : objects)
        if (mObjectRegistry.FindByObject(object))
            object->RunStateHandler(iSave);
    // The level's own handler comes last, after those of the objects.
    Execute(iSave ? mOnSavingState : mOnLoadState);
}

} // namespace Engine
