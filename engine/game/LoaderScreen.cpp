/*
 * Draws a complete frame of its own to show how far loading has come. ShowProgress writes the
 * numbers into the bar first, then Show clears, renders the pack's root and presents, so the
 * picture has the new value. The pack is owned here, the bar only pointed to.
 */
#include "game/LoaderScreen.h"

#include <algorithm>

#include "game/GUIPack.h"
#include "gui/GUIDesktop.h"
#include "gui/GUIProgressBar.h"
#include "render/Renderer.h"
#include "scene/Camera.h"

namespace Engine
{

CLoaderScreen::CLoaderScreen(std::string iName, std::unique_ptr<CGUIPack> iPack,
                             CGUIProgressBar* iProgressBar)
    : mName(std::move(iName)), mPack(std::move(iPack)), mProgressBar(iProgressBar)
{
}

CLoaderScreen::~CLoaderScreen() = default;

void CLoaderScreen::SetProgress(int32_t iCurrent, int32_t iTotal)
{
    if (!mProgressBar)
        return;
    mProgressBar->mMin.SetValue(0.0f);
    // The maximum stays above the minimum: 0 of 0 gives a range of 0 to 1 with the bar at 0.
    mProgressBar->mMax.SetValue(float(std::max(iTotal, 1)));
    mProgressBar->mProgress.SetValue(float(iCurrent));
}

void CLoaderScreen::Show(const CRGBA& iClearColor)
{
    CRenderer* renderer = CRenderer::Instance();
    CGameObject* desktop = mPack ? mPack->GetRoot() : nullptr;
    if (!renderer || !renderer->IsDeviceReady())
        return;
    renderer->Clear(iClearColor, 1.0f);
    renderer->BeginScene();
    if (CCamera* camera = renderer->GetCamera())
        camera->Apply();
    // Without a pack the cleared screen is still presented.
    if (desktop)
        desktop->Render();
    renderer->EndScene();
    renderer->Present();
}

void CLoaderScreen::ShowProgress(int32_t iCurrent, int32_t iTotal, const CRGBA& iClearColor)
{
    SetProgress(iCurrent, iTotal);
    Show(iClearColor);
}

} // namespace Engine
