#pragma once
// The game task: starts the game and runs the engine's frame until the application ends.

#include "app/ApplicationTask.h"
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

    CHoverTracker mHover;
};

} // namespace Engine
