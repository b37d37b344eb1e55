#include "app/MainApplicationTask.h"

#include <cstdio>
#include <filesystem>

#include "animation/AnimationMan.h"
#include "app/Application.h"
#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "core/Panic.h"
#include "game/GameMan.h"
#include "game/LevelMan.h"
#include "game/LocationPack.h"
#include "game/SaveMan.h"
#include "gui/GUIMan.h"
#include "platform/TextConversion.h"
#include "render/Renderer.h"
#include "resources/BackgroundTaskMan.h"
#include "scene/Camera.h"
#include "scene/DestroyQueue.h"
#include "scene/GameObjectCollectVisitor.h"
#include "script/LuaMan.h"
#include "sound/SoundMan.h"
#include "storage/FileSystemSource.h"
#include "storage/Store.h"

namespace Engine
{

namespace
{
const char* const kModule = "MainApplicationTask";
}

void CMainApplicationTask::Start()
{
    CApplication* application = CApplication::Instance();
    CTimeMan::Instance()->Reset();
    if (CLuaMan* lua = CLuaMan::Instance())
        lua->RunScripts(application->GetScripts());
    application->RunHook("on_load");
    CStartupTimes::Mark("application scripts and on_load");
    // The game may start while the window is in the background: then it starts paused, and its
    // pause hooks run only now that its scripts and on_load have run.
    application->TakeUpForeground();

    CLevelMan* level = CLevelMan::Instance();
    CGUIMan* gui = CGUIMan::Instance();
    const std::string& name = application->GetStartName();
    switch (application->GetStartMode())
    {
    case CApplication::StartLevel:
        if (gui)
            gui->Reset();
        if (!level || !level->LoadLevel("Levels/" + name, std::string()))
            Panic("Error loading level", kModule, __LINE__);
        break;
    case CApplication::StartLocation:
        if (level)
            level->Reset();
        if (gui)
            gui->Reset();
        if (!level || !level->LoadLocationPack(name))
            Panic("Error loading location", kModule, __LINE__);
        else if (CLocationPack* pack = level->FindPackByName(name))
            level->SetCurrentPack(pack);
        break;
    case CApplication::StartGUI:
        if (gui)
        {
            gui->Reset();
            gui->LoadPack(name);
        }
        break;
    default:
        break;
    }
    CStartupTimes::Mark("start level, location or GUI");
    StartWatching();
}

void CMainApplicationTask::StartWatching()
{
    CApplication* application = CApplication::Instance();
    if (!application->IsWatchingAssets())
        return;
    CSource* assets = CStore::Instance() ? CStore::Instance()->GetAssetsSource() : nullptr;
    if (!assets)
        return;
    if (assets->GetKind() != CSource::KindFolder)
    {
        std::fprintf(stderr, "--watch: the assets are an archive, not a folder; the game runs without "
                             "watching them\n");
        return;
    }
    namespace fs = std::filesystem;
    fs::path folder =
        fs::path(ToNarrow(static_cast<CFileSystemSource*>(assets)->GetRoot())).lexically_normal();
    if (!folder.has_filename())
        folder = folder.parent_path();
    // Reports name files as the game maker sees them from the game's root ("Assets/...").
    std::string name = folder.string();
    if (CFileSystemSource* root = application->GetApplicationSource())
    {
        fs::path base = fs::path(ToNarrow(root->GetRoot())).lexically_normal();
        if (!base.has_filename())
            base = base.parent_path();
        fs::path relative = folder.lexically_relative(base);
        if (!relative.empty() && *relative.begin() != "..")
            name = relative.generic_string();
    }
    mWatcher = std::make_unique<CAssetWatcher>(folder);
    mReloader = std::make_unique<CAssetReloader>(name);
    std::printf("watching %s for changes\n", name.c_str());
    std::fflush(stdout);
}

void CMainApplicationTask::OnActivationChanged()
{
    CApplication::Instance()->RunHook("on_activated");
}

void CMainApplicationTask::OnPauseChanged()
{
    CApplication::Instance()->RunHook("on_paused");
}

void CMainApplicationTask::Dispatch(const CInputEvent& iEvent)
{
    CGameMan* game = CGameMan::Instance();
    if (!game)
        return;
    switch (iEvent.type)
    {
    case CInputEvent::ButtonDown:
        game->OnMouseDown(iEvent.button);
        break;
    case CInputEvent::ButtonUp:
        // The click comes with the release, just before it.
        game->OnClick(iEvent.button);
        game->OnMouseUp(iEvent.button);
        break;
    case CInputEvent::MouseMove:
        game->OnMouseMove();
        break;
    case CInputEvent::MouseEnter:
        game->OnMouseEnter();
        break;
    case CInputEvent::MouseLeave:
        game->OnMouseLeave();
        break;
    case CInputEvent::KeyDown:
        game->OnKeyDown(iEvent.key);
        break;
    case CInputEvent::KeyUp:
        game->OnKeyUp(iEvent.key);
        break;
    case CInputEvent::Character:
        game->OnChar(iEvent.character);
        break;
    case CInputEvent::Maximise:
        // The whole screen at the resolution the game asked for, kept in the player's settings.
        if (CRenderer* renderer = CRenderer::Instance())
            renderer->ChangeVideoMode(renderer->GetRequestedSize(), true);
        if (CConfigMan* config = CConfigMan::Instance())
            config->SaveProfileSettings();
        break;
    case CInputEvent::Text:
        // Through the same filter and limit as typed characters.
        if (CGUIMan* gui = CGUIMan::Instance())
            gui->SetFocusedText(iEvent.text);
        break;
    default:
        break;
    }
}

bool CMainApplicationTask::Frame(const std::vector<CInputEvent>& iEvents)
{
    CApplication* application = CApplication::Instance();
    CTimeMan* time = CTimeMan::Instance();
    CLevelMan* level = CLevelMan::Instance();
    CGUIMan* gui = CGUIMan::Instance();
    CRenderer* renderer = CRenderer::Instance();
    time->Tick();

    // Before anything of the frame: a pack put in place of another is hovered, updated and drawn from
    // this frame on, and the old one goes at the end of it with the frame's other dropped packs.
    if (mWatcher)
        mReloader->Apply(mWatcher->Poll());

    bool guiHovered = gui && gui->UpdateTargets();
    bool levelHovered = level && level->RefreshHover(guiHovered);
    CHoverTracker& hover = gui ? gui->GetCursorMan().GetHoverTracker() : mHover;
    hover.SetHovered(levelHovered ? level->GetHovered() : gui ? gui->GetHovered() : nullptr);

    // Targets were picked before the events: every event of the frame goes to the same objects, less
    // those that a handler drops on the way.
    for (const CInputEvent& event : iEvents)
    {
        time->ResetIdleTime();
        Dispatch(event);
    }

    if (!time->IsActualPaused())
    {
        if (level)
            level->Update();
        if (gui)
            gui->Update();
        if (CGameMan* game = CGameMan::Instance())
            game->UpdateLightMask();
        if (CCamera* camera = renderer ? renderer->GetDefaultCamera() : nullptr)
        {
            CGameObjectCollectVisitor visitor;
            camera->Accept(visitor);
            for (CGameObject* object : visitor.GetObjects())
                object->Update();
        }
        application->RunHook("on_update");
        if (CLuaMan* lua = CLuaMan::Instance())
            lua->Update();
    }

    // Paused or not: sounds go on and end on time; script-started animations that ended are let go.
    if (CSoundMan* sounds = CSoundMan::Instance())
        sounds->Update();
    if (CAnimationMan* animations = CAnimationMan::Instance())
        animations->Update();
    // A save or load asked for during the frame, after its handlers, updates and commands.
    if (CSaveMan* saves = CSaveMan::Instance())
        saves->Update();

    if (renderer && renderer->IsDeviceReady())
    {
        renderer->Clear(CRGBA::Black(), 1.0f);
        renderer->BeginScene();
        // Another task may have drawn with its own projection.
        if (CCamera* camera = renderer->GetCamera())
            camera->Apply();
        // The level comes through its post effect when it has one; the light mask darkens it, not the GUI.
        if (level)
            level->Draw();
        if (CGameMan* game = CGameMan::Instance())
            game->DrawLightMask();
        if (gui)
        {
            gui->Draw();
            gui->DrawCursors();
        }
        if (gui && gui->GetHovered())
            gui->DrawHint();
        else if (level)
            level->DrawHint();
        renderer->EndScene();
        renderer->Present();
    }

    // Nothing a handler of this frame could still be running in is freed before this point.
    if (level)
        level->EndFrame();
    if (gui)
        gui->PurgeDeleted();
    if (CDestroyQueue* queue = CDestroyQueue::Instance())
        queue->Flush();

    // Finished loads are applied on this thread, once per frame, after everything else.
    if (CBackgroundTaskMan* tasks = CBackgroundTaskMan::Instance())
        tasks->DeliverCompleted();
    return true;
}

} // namespace Engine
