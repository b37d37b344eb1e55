/*
 * Saves the running game to one file in the current profile's folder and restores it from there. A
 * request only notes a name and a direction, and Update carries it out. Saving collects the
 * managers' blocks in memory, wraps them and writes the file; loading unwraps the file, takes a
 * snapshot of the running game and reads the blocks, going back to the snapshot if that fails.
 * WriteBlocks and ReadBlocks must keep the same order, because the stream is read straight
 * through.
 */
#include "game/SaveMan.h"

#include "animation/AnimationMan.h"
#include "app/Application.h"
#include "app/TimeMan.h"
#include "core/Panic.h"
#include "core/RGBA.h"
#include "core/Serializable.h"
#include "game/GameMan.h"
#include "game/LevelMan.h"
#include "game/LoaderScreen.h"
#include "game/Profile.h"
#include "game/ProfileMan.h"
#include "game/SavedStateFile.h"
#include "gui/GUIMan.h"
#include "platform/TextConversion.h"
#include "resources/ResourceMan.h"
#include "script/LuaMan.h"
#include "sound/SoundMan.h"
#include "storage/FileSystemSource.h"
#include "storage/PathUtils.h"

namespace Engine
{

namespace
{

const char* const kModule = "SaveMan";
// Saved states are assembled in memory and grow in large steps.
const uint32_t kGrowStep = 0x380000;

// The managers a state is made of; a state is neither written nor read without all of them.
struct CManagers
{
    // The instances are looked up anew for each CManagers object, so no manager pointer is held
    // from one save or load to the next.
    CTimeMan* time = CTimeMan::Instance();
    CLuaMan* lua = CLuaMan::Instance();
    CGUIMan* gui = CGUIMan::Instance();
    CLevelMan* level = CLevelMan::Instance();
    CGameMan* game = CGameMan::Instance();
    CAnimationMan* animations = CAnimationMan::Instance();
    CApplication* application = CApplication::Instance();
    CSoundMan* sounds = CSoundMan::Instance();

    bool Complete() const
    {
        return time && lua && gui && level && game && animations && application && sounds;
    }
};

uint32_t PackCount(CRegistry& iRegistry)
{
    return static_cast<uint32_t>(iRegistry.GetObjects().size());
}

} // namespace

void CSaveMan::RequestSave(const std::string& iName)
{
    // Only one request is held: a second one before Update replaces the first, whether it saves or
    // loads.
    mName = iName;
    mPending = true;
    mIsLoad = false;
}

void CSaveMan::RequestLoad(const std::string& iName)
{
    mName = iName;
    mPending = true;
    mIsLoad = true;
}

CFileSystemSource* CSaveMan::ProfileFolder(const char* iMessage)
{
    // A missing manager, no current profile and a profile without a source all end as null with
    // the same report, so callers need only test the result.
    CProfileMan* profiles = CProfileMan::Instance();
    CProfile* current = profiles ? profiles->GetCurrent() : nullptr;
    CFileSystemSource* folder = current ? current->GetSource() : nullptr;
    if (!folder)
        Panic(iMessage, kModule, __LINE__);
    return folder;
}

bool CSaveMan::FileName(const std::string& iName, std::u16string& oFile)
{
    if (!CheckSafeName(iName, "save", kModule))
        return false;
    oFile = ToWide(iName) + u".sav";
    // The full file name is checked again, after the conversion and the ending have changed it.
    return IsSafeName(oFile);
}

bool CSaveMan::SaveExists(const std::string& iName)
{
    CFileSystemSource* folder = ProfileFolder("Profile does not exist");
    std::u16string file;
    return folder && FileName(iName, file) && folder->FileExists(file);
}

bool CSaveMan::DeleteSave(const std::string& iName)
{
    CFileSystemSource* folder = ProfileFolder("Profile does not exist");
    std::u16string file;
    return folder && FileName(iName, file) && folder->DeleteFile(file);
}

std::string CSaveMan::GetSaveLoaderScreen(const std::string& iName)
{
    CFileSystemSource* folder = ProfileFolder("Profile does not exist");
    std::u16string file;
    if (!folder || !FileName(iName, file))
        return std::string();
    std::unique_ptr<CMemoryStream> bytes = folder->Open(file);
    std::string reason;
    // A file that cannot be opened or unwrapped gives an empty name without a report, the same
    // answer as a state saved with no loader screen.
    std::unique_ptr<CMemoryStream> body =
        bytes ? CSavedStateFile::Unwrap(bytes->GetData(), bytes->GetSize(), reason) : nullptr;
    std::string name;
    // WriteBlocks puts the loader screen's name first in the body, so it can be read here without
    // restoring a single block.
    if (!body || !ReadString(*body, name))
        return std::string();
    return name;
}

void CSaveMan::Update()
{
    if (!mPending)
        return;
    // Cleared before the work starts, so a request made while it runs stays pending for the next
    // Update instead of being wiped.
    mPending = false;
    if (mIsLoad)
        LoadFromFile();
    else
        SaveToFile();
}

void CSaveMan::SaveToFile()
{
    CFileSystemSource* folder = ProfileFolder("Profile does not exists");
    std::u16string file;
    // The file name is settled before the state is written, so a new request from a save handler
    // cannot redirect this save.
    if (!folder || !FileName(mName, file))
        return;
    CMemoryStream bytes(kGrowStep);
    // The whole state is built in memory before the file is touched, so a failure here leaves the
    // previous save as it was.
    if (!WriteStateFile(bytes))
    {
        Panic("Error saving state", kModule, __LINE__);
        return;
    }
    // Written aside and renamed over the old file: a crash leaves the previous save or the new one.
    if (!folder->SaveFile(std::u16string(), file, &bytes))
        Panic("Error saving state to file", kModule, __LINE__);
}

void CSaveMan::LoadFromFile()
{
    CFileSystemSource* folder = ProfileFolder("Profile does not exists");
    std::u16string file;
    if (!folder || !FileName(mName, file))
        return;
    std::unique_ptr<CMemoryStream> bytes = folder->Open(file);
    if (!bytes)
    {
        Panic("Error loading state from file", kModule, __LINE__);
        return;
    }
    if (!LoadStateFile(bytes->GetData(), bytes->GetSize()))
        Panic("Error loading state", kModule, __LINE__);
}

bool CSaveMan::WriteStateFile(CMemoryStream& oFile)
{
    CMemoryStream body(kGrowStep);
    if (!SaveState(body))
        return false;
    std::unique_ptr<CMemoryStream> file = CSavedStateFile::Wrap(body);
    // oFile gets its bytes only after the body has been written and wrapped, so an earlier failure
    // leaves it unchanged.
    return file && oFile.Assign(file->GetData(), file->GetSize());
}

bool CSaveMan::LoadStateFile(const uint8_t* iData, uint32_t iSize)
{
    std::string reason;
    // Unwrapping comes before any block is read, so a file refused here leaves the running game as
    // it is.
    std::unique_ptr<CMemoryStream> body = CSavedStateFile::Unwrap(iData, iSize, reason);
    if (!body)
    {
        Panic("The saved state \"" + mName + "\" is " + reason + "; nothing was loaded", kModule, __LINE__);
        return false;
    }
    // The game as it is now, to go back to when a block of the file cannot be restored. Without it (a
    // script keeps a value that cannot be saved) the intact file is loaded all the same.
    CMemoryStream snapshot(kGrowStep);
    // WriteBlocks is used instead of SaveState, so the save handlers and the "on_save_state" hook
    // do not run for a mere snapshot.
    const bool canRollBack = WriteBlocks(snapshot);
    if (LoadState(*body))
        return true;
    if (canRollBack)
    {
        // Writing left the position at the end, and ReadBlocks has to begin at the loader screen's
        // name.
        snapshot.Seek(0, 0);
        CSoundMan* sounds = CSoundMan::Instance();
        const float fade = sounds ? sounds->GetStateFadeDuration() : 0.0f;
        // The duration is zero only while the snapshot is read; the old value is put back below
        // whether or not that works.
        if (sounds)
            sounds->SetStateFadeDuration(0.0f);
        // This shows no progress and runs no load handlers, since LoadState is what calls those.
        const bool restored = ReadBlocks(snapshot, false);
        if (sounds)
            sounds->SetStateFadeDuration(fade);
        if (!restored)
            Panic("The game could not be put back as it was before the failed load", kModule, __LINE__);
    }
    // A successful rollback still ends in false, because the requested state was not loaded.
    return false;
}

bool CSaveMan::SaveState(CStream& iStream)
{
    CManagers managers;
    if (!managers.Complete())
        return false;
    // The handlers run before the blocks are written, so what they change becomes part of the
    // state. The hook below runs afterwards, and its changes do not.
    managers.gui->RunSaveStateHandlers();
    managers.level->RunSaveStateHandlers();
    if (!WriteBlocks(iStream))
        return false;
    managers.application->RunHook("on_save_state");
    return true;
}

bool CSaveMan::WriteBlocks(CStream& iStream)
{
    CManagers managers;
    if (!managers.Complete())
        return false;
    CLoaderScreen* loaderScreen = managers.level->GetLoaderScreen();
    // The name and two pack counts form a header before the eight blocks. The && chain fixes the
    // order from left to right and stops at the first failure, which can leave a partial stream
    // for the caller to discard.
    return WriteString(iStream, loaderScreen ? loaderScreen->GetName() : std::string()) &&
           iStream.WriteValue(PackCount(managers.gui->GetPackRegistry())) &&
           iStream.WriteValue(PackCount(managers.level->GetPackRegistry())) &&
           SerializeObject(*managers.time, iStream) && SerializeObject(*managers.lua, iStream) &&
           SerializeObject(*managers.gui, iStream) && SerializeObject(*managers.level, iStream) &&
           SerializeObject(*managers.game, iStream) && SerializeObject(*managers.animations, iStream) &&
           SerializeObject(*managers.application, iStream) && SerializeObject(*managers.sounds, iStream);
}

bool CSaveMan::LoadState(CStream& iStream)
{
    if (!ReadBlocks(iStream, true))
        return false;
    CManagers managers;
    // The handlers and the hook wait until the last block is read, so they do not see a
    // half-restored game.
    managers.gui->RunLoadStateHandlers();
    managers.level->RunLoadStateHandlers();
    managers.application->RunHook("on_load_state");
    return true;
}

bool CSaveMan::ReadBlocks(CStream& iStream, bool iShowProgress)
{
    CManagers managers;
    if (!managers.Complete())
        return false;
    std::string loaderScreen;
    uint32_t guiPacks, locationPacks;
    if (!ReadString(iStream, loaderScreen) || !iStream.ReadValue(guiPacks) ||
        !iStream.ReadValue(locationPacks))
        return false;
    // The name is read even when no progress is shown, because the stream has to move past it to
    // reach the blocks.
    mLoaderScreen = iShowProgress ? managers.application->FindLoaderScreen(loaderScreen) : nullptr;
    mProgressCurrent = 0;
    // The counts only size the bar; a count beyond reason is drawn as a full one.
    const uint64_t total = uint64_t(guiPacks) + locationPacks + 8;
    // The 8 covers the manager blocks, each counted once below: 3 GUI packs and 5 level packs give
    // a total of 16. The sum is made in 64 bits, so large counts cannot wrap before it is cut to
    // the signed range.
    mProgressTotal = total > INT32_MAX ? INT32_MAX : static_cast<int32_t>(total);
    ShowProgress();

    if (!DeserializeObject(*managers.time, iStream))
        return false;
    OnLoadProgress();
    if (!DeserializeObject(*managers.lua, iStream))
        return false;
    OnLoadProgress();

    // Objects restored from the state load their pictures when first drawn, not while it is read.
    managers.animations->GetRegistry().Clear();
    CResourceMan* resources = CResourceMan::Instance();
    if (resources)
        resources->PushLoadOnRequest(false);
    // Removes the listeners and pops the load-on-request setting on each way out, early returns
    // included. It is set up after the push, so a return before that point pops nothing.
    struct CRestoreGuard
    {
        CResourceMan* resources;
        CManagers& managers;
        ~CRestoreGuard()
        {
            managers.gui->SetLoaderListener(nullptr);
            managers.level->SetLoaderListener(nullptr);
            if (resources)
                resources->PopLoadOnRequest();
        }
    } guard{resources, managers};

    // The GUI and the level each have the listener only while their own block is read.
    managers.gui->SetLoaderListener(this);
    const bool guiRead = DeserializeObject(*managers.gui, iStream);
    managers.gui->SetLoaderListener(nullptr);
    if (!guiRead)
        return false;
    OnLoadProgress();
    managers.level->SetLoaderListener(this);
    const bool levelRead = DeserializeObject(*managers.level, iStream);
    managers.level->SetLoaderListener(nullptr);
    if (!levelRead)
        return false;
    OnLoadProgress();
    // These four blocks get no listener and count as one step each. Their order in the list must
    // match the tail of WriteBlocks.
    for (ISerializable* block : std::initializer_list<ISerializable*>{managers.game, managers.animations,
                                                                      managers.application, managers.sounds})
    {
        if (!DeserializeObject(*block, iStream))
            return false;
        OnLoadProgress();
    }
    return true;
}

void CSaveMan::OnLoadProgress()
{
    ++mProgressCurrent;
    ShowProgress();
}

void CSaveMan::ShowProgress()
{
    // The screen is null during a rollback: steps are still counted, but nothing is drawn.
    if (mLoaderScreen)
        mLoaderScreen->ShowProgress(mProgressCurrent, mProgressTotal, CRGBA(0, 128, 255, 255));
}

} // namespace Engine
