#pragma once
// The first task: the logo pictures, then the game. The window cannot be closed meanwhile.

#include <memory>

#include "app/ApplicationTask.h"
#include "app/LogoPlayer.h"

namespace Engine
{

class CLogoApplicationTask : public CApplicationTask
{
public:
    // Loads the logos from the store's logos source; without any the task ends at once.
    CLogoApplicationTask();
    explicit CLogoApplicationTask(std::unique_ptr<CLogoPlayer> iPlayer) : mPlayer(std::move(iPlayer)) {}

    bool CanClose() override { return false; }
    bool Frame(const std::vector<CInputEvent>& iEvents) override;

private:
    std::unique_ptr<CLogoPlayer> mPlayer;
};

} // namespace Engine
