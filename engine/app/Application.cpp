/*
 * Builds the managers in order, runs the queued tasks one after another and takes the managers
 * down in reverse. Window messages become input events in a pending list; the next Frame swaps
 * that list out, applies it to the input manager and hands it to the current task. Focus and
 * script pause meet in UpdateActualPause, which keeps the time manager and the task informed. Init
 * must succeed before Run, and Shutdown has to come before the managers go, which the destructor
 * sees to if nobody called it.
 */
#include "app/Application.h"

#include "animation/AnimationMan.h"
#include "app/ConfigMan.h"
#include "app/LogoApplicationTask.h"
#include "app/MainApplicationTask.h"
#include "app/SteppedClock.h"
#include "app/TimeMan.h"
#include "core/Crc32.h"
#include "core/Panic.h"
#include "core/StartupTimes.h"
#include "core/XmlAttribute.h"
#include "game/GUIPack.h"
#include "game/GameMan.h"
#include "game/LevelMan.h"
#include "game/LoaderScreen.h"
#include "game/Pack.h"
#include "game/ProfileMan.h"
#include "game/SaveMan.h"
#include "gui/GUIMan.h"
#include "gui/GUIProgressBar.h"
#include "input/Input.h"
#include "particles/ParticleCall.h"
#include "platform/TextConversion.h"
#include "render/Renderer.h"
#include "resources/BackgroundTaskMan.h"
#include "resources/PictureLoader.h"
#include "resources/ResourceMan.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObject.h"
#include "script/LuaMan.h"
#include "sound/SoundMan.h"
#include "storage/FileSystemSource.h"
#include "storage/Store.h"
#include "text/FreeTypeMan.h"
#include "text/LocaleMan.h"
#include "text/TextMan.h"

namespace Engine
{

namespace
{
// The constructor makes a text property under each of these names, and GetHook finds them by the
// same spelling.
const std::vector<const char*> kHookNames = {"on_load",    "on_update",    "on_exit",       "on_finish",
                                             "on_paused",  "on_activated", "on_save_state", "on_load_state",
                                             "on_shift_m", "on_shift_h"};
}

const std::vector<const char*>& CApplication::GetHookNames()
{
    return kHookNames;
}

CApplication::CApplication(std::vector<std::string> iArguments, std::unique_ptr<CPlatform> iPlatform)
    : mPlatform(std::move(iPlatform)), mArguments(std::move(iArguments))
{
    // mHooks owns the properties while mProperties refers to them, so the hooks exist, still
    // empty, before a description is read.
    for (const char* name : kHookNames)
    {
        mHooks.push_back(std::make_unique<CSimpleProperty<std::string>>(name, "", ""));
        mProperties.Add(mHooks.back().get());
    }
    if (sInstance)
        Panic("Application object already created", "Application", __LINE__);
    sInstance = this;
}

CApplication::~CApplication()
{
    // The on_finish hook and the current task's Finish run in here, so it must come while the
    // managers still exist.
    if (!mShutDown)
        Shutdown();
    mProperties.ResetAll();
    mScripts.clear();
    mLoaderScreens.clear();
    // The managers go before the sources below, as the configuration manager was given a plain
    // pointer to the application source.
    DestroyManagers();
    mDocumentsSource.reset();
    mApplicationSource.reset();
    // Every manager is gone: a particle library call still counted as running was never finished.
    if (ParticleLock().CallsInProgress() != 0 && mPlatform)
        mPlatform->ShowMessage("lock count error", "");
    if (sInstance == this)
        sInstance = nullptr;
}

// The chain stops at the first manager whose Init fails. CreateManager stores a manager before
// initialising it, so the failed one is also in the list that DestroyManagers takes down. A frame
// time other than 0 gives the time manager a stepped clock, which is why it has to be set before
// Init.
bool CApplication::CreateManagers()
{
    // The fixed creation order: each manager may use those before it.
    return CreateManager(std::make_unique<CConfigMan>(mApplicationSource.get()), "configuration") &&
           CreateManager(std::make_unique<CLocaleMan>(), "locales") &&
           CreateManager(
               std::make_unique<CTimeMan>(mFrameTime ? std::make_unique<CSteppedClock>(mFrameTime) : nullptr),
               "time") &&
           CreateManager(std::make_unique<CStore>(), "store") &&
           CreateManager(std::make_unique<CPictureLoader>(), "picture loader") &&
           CreateManager(std::make_unique<CProfileMan>(), "profiles") &&
           CreateManager(std::make_unique<CRenderer>(), "renderer: window and GL context") &&
           CreateManager(std::make_unique<CInput>(), "input") &&
           CreateManager(std::make_unique<CFreeTypeMan>(), "FreeType") &&
           CreateManager(std::make_unique<CResourceMan>(), "resources") &&
           CreateManager(std::make_unique<CAnimationMan>(), "animations") &&
           CreateManager(std::make_unique<CSoundMan>(), "sound") &&
           CreateManager(std::make_unique<CTextMan>(), "texts") &&
           CreateManager(std::make_unique<CLuaMan>(), "Lua") &&
           CreateManager(std::make_unique<CGUIMan>(), "GUI") &&
           CreateManager(std::make_unique<CLevelMan>(), "levels") &&
           CreateManager(std::make_unique<CGameMan>(), "game") &&
           CreateManager(std::make_unique<CSaveMan>(), "saved states") &&
           CreateManager(std::make_unique<CBackgroundTaskMan>(), "loading thread");
}

void CApplication::DestroyManagers()
{
    // Queued objects still hold resources; while the managers go, anything destroyed goes at once.
    if (mDestroyQueue)
    {
        mDestroyQueue->Flush();
        // Init leaves a queue that was already installed in place and makes none of its own, so
        // only our own is taken out here.
        if (CDestroyQueue::Instance() == mDestroyQueue.get())
            CDestroyQueue::SetInstance(nullptr);
    }
    // Loader screens own GUI packs, so they are freed while the managers are still there.
    mLoaderScreens.clear();
    while (!mManagers.empty())
    {
        // The manager is destroyed while its accessor still points to it, so its destructor can
        // reach itself and the older managers through Instance; the accessor is cleared only
        // afterwards.
        mManagers.back().manager.reset();
        mManagers.back().clear();
        mManagers.pop_back();
    }
    mDestroyQueue.reset();
}

bool CApplication::Init()
{
    mLocale = GetDefaultLocale();
    mApplicationSource = std::make_unique<CFileSystemSource>(mPlatform->GetApplicationFolder());
    std::u16string documents = mPlatform->GetDocumentsFolder();
    if (documents.empty())
    {
        Panic("Error creating documents source", "Application", __LINE__);
        return false;
    }
    mDocumentsSource = std::make_unique<CFileSystemSource>(documents);

    // Set up before the managers, so that it is there for whatever they destroy while starting.
    if (!CDestroyQueue::Instance())
    {
        mDestroyQueue = std::make_unique<CDestroyQueue>();
        CDestroyQueue::SetInstance(mDestroyQueue.get());
    }
    if (!CreateManagers())
    {
        // What was made is taken down again, newest first, before the caller reports the failure.
        DestroyManagers();
        mDocumentsSource.reset();
        mApplicationSource.reset();
        return false;
    }

    // Needs the store made above, since the description is read through its assets source.
    LoadApplicationDescription();
    CStartupTimes::Mark("application description");

    // A target on the command line wins. Otherwise the configuration is asked for a GUI, then a
    // location, then a level, and the first that is not empty is taken; with none set the mode
    // stays StartNone.
    if (!ParseStartTarget(mArguments, mStartMode, mStartName))
    {
        CConfigMan* config = CConfigMan::Instance();
        if (!config->startGUI.GetValue().empty())
            mStartMode = StartGUI, mStartName = config->startGUI.GetValue();
        else if (!config->startLocation.GetValue().empty())
            mStartMode = StartLocation, mStartName = config->startLocation.GetValue();
        else if (!config->startLevel.GetValue().empty())
            mStartMode = StartLevel, mStartName = config->startLevel.GetValue();
    }

    if (mQueueDefaultTasks)
    {
        // Frame takes tasks from the front, so the logos come before the main task.
        mTasks.push_back(std::make_unique<CLogoApplicationTask>());
        mTasks.push_back(std::make_unique<CMainApplicationTask>());
    }

    // A locale in the configuration replaces the default one set at the top.
    if (!CConfigMan::Instance()->locale.GetValue().empty())
        mLocale = CConfigMan::Instance()->locale.GetValue();
    // The locale manager falls back to the base locale for a name it does not know; keep both in step.
    CLocaleMan* locales = CLocaleMan::Instance();
    locales->SetLocale(mLocale);
    mLocale = locales->GetLocaleName();
    return true;
}

void CApplication::LoadApplicationDescription()
{
    // Whatever an earlier load left is dropped first, so a second call does not add to the first.
    mProperties.ResetAll();
    mScripts.clear();
    mLoaderScreens.clear();

    CSource* assets = CStore::Instance() ? CStore::Instance()->GetAssetsSource() : nullptr;
    if (!assets)
        return;
    const std::u16string folder = u"Application";
    std::unique_ptr<CMemoryStream> stream = assets->Open(folder + u"/Application.xml");
    pugi::xml_document document;
    // A game without a description runs with empty hooks and no scripts.
    if (!stream || !ParseXml(document, stream->GetData(), stream->GetSize()))
        return;
    pugi::xml_node root = document.document_element();
    mProperties.ReadXml(root);

    if (pugi::xml_node scripts = FindChild(root, "SCRIPTS"))
        CPack::ReadScriptList(scripts, "Application", mScripts);

    if (pugi::xml_node screens = FindChild(root, "LOADER_SCREENS"))
        for (pugi::xml_node screen = screens.first_child(); screen; screen = screen.next_sibling())
            if (screen.type() == pugi::node_element)
                LoadLoaderScreen(screen);

    const std::u16string scriptFolder = folder + u"/Scripts/";
    // Without this folder the scripts stay listed as ReadScriptList left them, with no text loaded
    // here.
    if (!assets->DirExists(scriptFolder))
        return;
    // The list gave the scripts and their order; the texts are filled in afterwards from the
    // folder.
    for (CScript& script : mScripts)
        CPack::LoadScriptText(*assets, scriptFolder, script);
}

CApplication::CLoaderScreenEntry CApplication::ReadLoaderScreenEntry(const pugi::xml_node& iElement)
{
    // An attribute that is not there reads as an empty text, so a screen may leave out its
    // progress bar.
    return {FindAttribute(iElement, "name").value(), FindAttribute(iElement, "guipack").value(),
            FindAttribute(iElement, "progressbar").value()};
}

void CApplication::LoadLoaderScreen(const pugi::xml_node& iElement)
{
    CLoaderScreenEntry entry = ReadLoaderScreenEntry(iElement);
    const std::string& name = entry.name;
    auto pack = std::make_unique<CGUIPack>();
    if (!pack->LoadFromFolder("GUI/" + entry.guiPack))
        return;
    // "desktop/path/to/bar": the desktop's own name is dropped, the rest is looked up below it.
    CGUIProgressBar* bar = nullptr;
    const std::string& path = entry.progressBar;
    size_t slash = path.find('/');
    // A path without a slash names no bar; the screen is still kept, with a null one.
    if (slash != std::string::npos)
    {
        std::vector<std::string> names;
        // For "desktop/panel/bar" the first slash is at 7, so reading starts at 8 and the names
        // become "panel" and "bar". The loop takes the parts that end in a slash, the line after
        // it the last one.
        size_t start = slash + 1;
        for (size_t next; (next = path.find('/', start)) != std::string::npos; start = next + 1)
            names.push_back(path.substr(start, next - start));
        names.push_back(path.substr(start));
        CGameObject* found = FindByPath(pack->GetRoot(), names);
        // The class bit is checked first because the cast below checks nothing; an object of
        // another class leaves the bar null.
        if (found && found->IsOfClass(CGUIProgressBar::kClassBit))
            bar = static_cast<CGUIProgressBar*>(found);
    }
    // Screens are stored under the checksum of their name, and FindLoaderScreen must use the same
    // one. The first screen of a name stays, and a later one is dropped together with its pack.
    uint32_t key = Crc32(name);
    if (mLoaderScreens.count(key))
        return;
    mLoaderScreens[key] = std::make_unique<CLoaderScreen>(name, std::move(pack), bar);
}

CLoaderScreen* CApplication::FindLoaderScreen(const std::string& iName) const
{
    auto it = mLoaderScreens.find(Crc32(iName));
    return it == mLoaderScreens.end() ? nullptr : it->second.get();
}

bool CApplication::ParseStartTarget(const std::vector<std::string>& iArguments, int& oMode,
                                    std::string& oName)
{
    // Starts at 1 to pass over the program's own name. The split is at the first equals sign, so
    // "level=a=b" gives the name "a=b" and "level=" an empty one, which still counts as found. The
    // outputs stay untouched when nothing matches, and Init relies on that for its own fallback.
    for (size_t i = 1; i < iArguments.size(); ++i)
    {
        const std::string& argument = iArguments[i];
        size_t equals = argument.find('=');
        if (equals == std::string::npos)
            continue;
        std::string key = argument.substr(0, equals);
        int mode = key == "level"      ? StartLevel
                   : key == "location" ? StartLocation
                   : key == "gui"      ? StartGUI
                                       : 0;
        if (mode == 0)
            continue;
        oMode = mode;
        oName = argument.substr(equals + 1);
        return true;
    }
    return false;
}

void CApplication::Run()
{
    uint32_t frames = 0;
    for (;;)
    {
        // The first pass only records the focus: a window manager often focuses a new window a few
        // frames late, and that must not pause and resume the game. The main task takes up the
        // real focus once the game's scripts and on_load have run.
        bool foreground = mPlatform->IsForeground();
        // A change must differ both from the last pass and from mActive. If the window opens
        // without focus, the first pass records false while mActive stays true; when the focus
        // arrives it already equals mActive, so nothing is paused or resumed.
        if (mFirstPass)
            mFirstPass = false;
        else if (foreground != mLastForeground && foreground != mActive)
            OnForegroundChanged(foreground);
        mLastForeground = foreground;
        // Frames are numbered from 1 for the replay, while the counter holds those completed.
        if (mReplay)
            mReplay->Deliver(frames + 1, *this);
        bool running = mPlatform->PumpMessages(*this);
        // Frame comes first in the test, so events pumped in the last pass are still handled when
        // the platform or Quit ends the loop.
        if (!Frame() || !running || mQuitRequested)
            break;
        ++frames;
        if (mFrameLimit != 0 && frames >= mFrameLimit)
            break;
        // In the background the loop keeps running frames, but the 50 ms wait holds it to about 20
        // passes a second.
        if (!mActive)
            mPlatform->Sleep(50);
    }
}

bool CApplication::Frame()
{
    mFrameEvents.clear();
    // The cleared list becomes the new pending one, so events that arrive while this frame runs
    // wait for the next.
    std::swap(mFrameEvents, mPendingEvents);
    // The input manager gets the whole list before the filter below, so its button state follows
    // releases that the task never hears of.
    if (CInput* input = CInput::Instance())
        for (const CInputEvent& event : mFrameEvents)
            input->ApplyEvent(event);
    // A task never hears of a button released that it did not see pressed: the click that skips the
    // last logo must not reach the game.
    for (auto it = mFrameEvents.begin(); it != mFrameEvents.end();)
    {
        // One bit per held button. If a press ends the logo task, the mask is cleared when the
        // next task starts, so the release finds its bit unset and is erased.
        if (it->type == CInputEvent::ButtonDown)
            mTaskButtons |= it->button;
        else if (it->type == CInputEvent::ButtonUp)
        {
            if ((mTaskButtons & it->button) == 0)
            {
                it = mFrameEvents.erase(it);
                continue;
            }
            mTaskButtons &= ~it->button;
        }
        ++it;
    }
    // A task that returns false is finished and freed before the next one starts, so two tasks are
    // never current at once.
    if (mCurrentTask && !mCurrentTask->Frame(mFrameEvents))
    {
        mCurrentTask->Finish();
        mCurrentTask.reset();
    }
    mFrameEvents.clear();
    // The new task is started in this pass but gets its first Frame in the next one, with an empty
    // button mask.
    if (!mCurrentTask && !mTasks.empty())
    {
        mCurrentTask = std::move(mTasks.front());
        mTasks.pop_front();
        mTaskButtons = 0;
        mCurrentTask->Start();
    }
    // Reports of the loading and sound threads get their boxes here, on the main thread.
    ShowQueuedPanics();
    // False once the last task has ended and none is queued, which ends Run.
    return mCurrentTask != nullptr;
}

void CApplication::Quit()
{
    // Run looks at the flag after Frame returns, so a quit asked for by a task or script lets the
    // current frame finish.
    mQuitRequested = true;
    mPlatform->PostQuit();
}

bool CApplication::OpenLink(const std::u16string& iLink)
{
    return mPlatform->OpenLink(iLink);
}

bool CApplication::ExecuteHook(const std::string& iText)
{
    if (iText.empty())
        return true;
    // Without a runner a text that is not empty counts as failed, and CloseRequest then quits
    // directly.
    return mHookRunner ? mHookRunner(iText) : false;
}

CSimpleProperty<std::string>* CApplication::GetHook(const char* iName)
{
    // The cast holds for the hook names, since the constructor adds those as text properties.
    return static_cast<CSimpleProperty<std::string>*>(mProperties.Find(iName));
}

bool CApplication::RunHook(const char* iName)
{
    CSimpleProperty<std::string>* hook = GetHook(iName);
    return hook ? ExecuteHook(hook->GetValue()) : false;
}

void CApplication::UpdateActualPause()
{
    CTimeMan* time = CTimeMan::Instance();
    if (!time)
        return;
    bool actual = mPaused || !mActive;
    // The task hears only of real changes: if scripts have paused the game, losing and regaining
    // the focus leaves the result true throughout and sends nothing.
    if (actual == time->IsActualPaused())
        return;
    time->SetActualPaused(actual);
    if (mCurrentTask)
        mCurrentTask->OnPauseChanged();
}

void CApplication::TakeUpForeground()
{
    bool foreground = mPlatform->IsForeground();
    // Recorded here as well, so the next pass of Run does not take the same focus for another
    // change.
    mLastForeground = foreground;
    if (foreground != mActive)
        OnForegroundChanged(foreground);
    else
        UpdateActualPause();
}

void CApplication::SetPaused(bool iPaused)
{
    mPaused = iPaused;
    UpdateActualPause();
}

void CApplication::OnForegroundChanged(bool iForeground)
{
    if (iForeground == mActive)
        return;
    mActive = iForeground;
    // Keys and buttons released while another window had the focus never reach us.
    if (!mActive)
        if (CInput* input = CInput::Instance())
            input->ReleaseAll();
    // The pause, the clock and the sound are settled before the task hears of the activation, so
    // it finds them in their new state. OnPauseChanged, if it is due, reaches it before
    // OnActivationChanged.
    UpdateActualPause();
    if (CTimeMan* time = CTimeMan::Instance())
        time->SetInactive(!mActive);
    if (CSoundMan* sounds = CSoundMan::Instance())
        sounds->SetSuspended(!mActive);
    if (mCurrentTask)
        mCurrentTask->OnActivationChanged();
}

bool CApplication::HandleWindowMessage(const CWindowMessage& iMessage)
{
    // Messages are only translated here; nothing reaches input or a task until the next Frame.
    // Closing is the exception and is dealt with at once.
    CInputEvent event;
    switch (iMessage.type)
    {
    case CWindowMessage::Close:
        CloseRequest();
        return true;
    case CWindowMessage::KeyDown:
        event.type = CInputEvent::KeyDown;
        event.key = iMessage.key;
        break;
    case CWindowMessage::KeyUp:
        event.type = CInputEvent::KeyUp;
        event.key = iMessage.key;
        break;
    case CWindowMessage::Character:
        event.type = CInputEvent::Character;
        event.character = iMessage.character;
        break;
    case CWindowMessage::Maximise:
        event.type = CInputEvent::Maximise;
        break;
    case CWindowMessage::MouseMove:
        // The platform message for movement also stands for entering: the first move after a leave
        // queues an enter event ahead of itself, and later moves queue just the move.
        if (!mMouseInside)
        {
            mMouseInside = true;
            CInputEvent enter;
            enter.type = CInputEvent::MouseEnter;
            AppendEvent(enter);
        }
        event.type = CInputEvent::MouseMove;
        event.x = iMessage.x;
        event.y = iMessage.y;
        break;
    case CWindowMessage::ButtonDown:
    case CWindowMessage::ButtonUp:
        event.type =
            iMessage.type == CWindowMessage::ButtonDown ? CInputEvent::ButtonDown : CInputEvent::ButtonUp;
        event.button = iMessage.button;
        event.x = iMessage.x;
        event.y = iMessage.y;
        break;
    case CWindowMessage::MouseLeave:
        mMouseInside = false;
        event.type = CInputEvent::MouseLeave;
        break;
    default:
        // Returns before anything is queued, which tells the platform that the message was not
        // used.
        return false;
    }
    AppendEvent(event);
    return true;
}

void CApplication::CloseRequest()
{
    // The current task can refuse, in which case not even the on_exit hook runs.
    if (mCurrentTask && !mCurrentTask->CanClose())
        return;
    CSimpleProperty<std::string>* onExit = GetHook("on_exit");
    // A hook that ran decides by itself whether and when to quit.
    if (!onExit->GetValue().empty() && ExecuteHook(onExit->GetValue()))
        return;
    // Reached when the hook is empty or fails, so a broken on_exit script cannot keep the window
    // open.
    Quit();
}

void CApplication::Shutdown()
{
    // The hook runs first, while the current task is still there.
    RunHook("on_finish");
    if (mCurrentTask)
    {
        mCurrentTask->Finish();
        mCurrentTask.reset();
    }
    // Tasks still waiting were never started, so they are dropped without a Finish.
    mTasks.clear();
    // Keeps the destructor from running the hook a second time.
    mShutDown = true;
}

} // namespace Engine
