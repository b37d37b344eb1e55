#include "app/MainApplicationTask.h"

#include "app/Application.h"
#include "app/TimeMan.h"
#include "render/Renderer.h"
#include "resources/BackgroundTaskMan.h"
#include "script/LuaMan.h"

namespace Engine
{

void CMainApplicationTask::Start()
{
    CApplication* application = CApplication::Instance();
    CTimeMan::Instance()->Reset();
    // The game may start while the window is in the background: then it starts paused.
    application->UpdateActualPause();
    if (CLuaMan* lua = CLuaMan::Instance())
        lua->RunScripts(application->GetScripts());
    application->RunHook("on_load");
}

void CMainApplicationTask::OnActivationChanged()
{
    CApplication::Instance()->RunHook("on_activated");
}

void CMainApplicationTask::OnPauseChanged()
{
    CApplication::Instance()->RunHook("on_paused");
}

bool CMainApplicationTask::Frame(const std::vector<CInputEvent>& iEvents)
{
    CApplication* application = CApplication::Instance();
    CTimeMan* time = CTimeMan::Instance();
    time->Tick();
    for (size_t i = 0; i < iEvents.size(); ++i)
        time->ResetIdleTime();
    if (!time->IsActualPaused())
    {
        application->RunHook("on_update");
        if (CLuaMan* lua = CLuaMan::Instance())
            lua->Update();
    }
    if (CRenderer* renderer = CRenderer::Instance(); renderer && renderer->IsDeviceReady())
    {
        renderer->Clear(CRGBA::Black(), 1.0f);
        renderer->BeginScene();
        renderer->EndScene();
        renderer->Present();
    }
    // Finished loads are applied on this thread, once per frame, after everything else.
    if (CBackgroundTaskMan* tasks = CBackgroundTaskMan::Instance())
        tasks->DeliverCompleted();
    return true;
}

} // namespace Engine
