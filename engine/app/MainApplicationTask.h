#pragma once
// The game task: starts the game and runs the engine's frame until the application ends.

#include <memory>

#include "app/ApplicationTask.h"
#include "app/AssetReloader.h"
#include "app/AssetWatcher.h"
#include "input/HoverTracker.h"

namespace Engine
{

class CMainApplicationTask : public CApplicationTask
{
public:
    void Start() override;
    void OnActivationChanged() override;
    void OnPauseChanged() override;
    bool Frame(const std::vector<CInputEvent>& iEvents) override;

private:
    // Events 1 to 8 go to the game manager's handler chain.
    void Dispatch(const CInputEvent& iEvent);
    // With the application watching assets: the first snapshot of the assets folder, or the one report
    // that the assets are an archive and nothing is watched.
    void StartWatching();

    CHoverTracker mHover;
    std::unique_ptr<CAssetWatcher> mWatcher;
    std::unique_ptr<CAssetReloader> mReloader;
};

} // namespace Engine
