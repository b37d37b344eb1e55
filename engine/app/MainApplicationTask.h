#pragma once
// The game task: starts the game and runs the engine's frame until the application ends.

#include "app/ApplicationTask.h"

namespace Engine
{

class CMainApplicationTask : public CApplicationTask
{
public:
    void Start() override;
    void OnActivationChanged() override;
    void OnPauseChanged() override;
    bool Frame(const std::vector<CInputEvent>& iEvents) override;
};

} // namespace Engine
