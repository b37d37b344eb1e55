/*
 * Runs the logo player as an application task. The default constructor keeps a player only if it
 * loaded a logo; without a player Frame returns false at once. Otherwise Frame takes the time,
 * passes on mouse presses, advances the player, draws, and hands out finished background work.
 */
#include "app/LogoApplicationTask.h"

#include "app/ConfigMan.h"
#include "app/TimeMan.h"
#include "render/Renderer.h"
#include "resources/BackgroundTaskMan.h"
#include "storage/Store.h"

namespace Engine
{

CLogoApplicationTask::CLogoApplicationTask()
{
    CConfigMan* config = CConfigMan::Instance();
    CStore* store = CStore::Instance();
    if (!config || !store || !store->GetLogosSource())
        return;
    auto player = std::make_unique<CLogoPlayer>(config->logoDuration.GetValue(), config->logoFadeDuration.GetValue());
    if (player->LoadLogos(*store->GetLogosSource()))
        mPlayer = std::move(player);
}

bool CLogoApplicationTask::Frame(const std::vector<CInputEvent>& iEvents)
{
    if (!mPlayer)
        return false;
    CTimeMan* time = CTimeMan::Instance();
    time->Tick();
    // Skip only sets a flag that Update reads, so presses go first to count in this frame; several
    // in one frame cut short just one logo.
    for (const CInputEvent& event : iEvents)
        if (event.type == CInputEvent::ButtonDown)
            mPlayer->Skip();
    if (!mPlayer->Update(static_cast<float>(time->GetRealTime())))
        return false;
    CRenderer* renderer = CRenderer::Instance();
    if (renderer && renderer->IsDeviceReady())
    {
        renderer->Clear(CRGBA::Black(), 1.0f);
        renderer->BeginScene();
        mPlayer->Draw();
        renderer->EndScene();
        renderer->Present();
    }
    if (CBackgroundTaskMan* tasks = CBackgroundTaskMan::Instance())
        tasks->DeliverCompleted();
    return true;
}

} // namespace Engine
