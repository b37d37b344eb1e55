#pragma once
// The player's mouse and keys as the main task sends them: a frame starts with the mouse position applied
// to the input state and both managers picking what is under it; events then go through the game
// manager's chain (GUI manager, then level manager). Without a renderer window pixels are world points.

#include <memory>

#include "game/GameMan.h"
#include "game/LevelTestKit.h"
#include "input/Input.h"

namespace Engine::Test
{

class CPlayerKit
{
public:
    explicit CPlayerKit(CLevelKit& iKit) : mKit(iKit) {}
    ~CPlayerKit() { Stop(); }

    // Once the kit's managers are up.
    void Start()
    {
        CInput::SetInstance(&mInput);
        mGame = std::make_unique<CGameMan>();
    }

    void Stop()
    {
        mGame.reset();
        if (CInput::Instance() == &mInput)
            CInput::SetInstance(nullptr);
    }

    void Frame(int32_t iX, int32_t iY)
    {
        CInputEvent move;
        move.type = CInputEvent::MouseMove;
        move.x = iX;
        move.y = iY;
        mInput.ApplyEvent(move);
        bool guiHovered = mKit.GUI().UpdateTargets();
        mKit.Level().RefreshHover(guiHovered);
    }

    void Press(uint32_t iButton = 2) { mGame->OnMouseDown(iButton); }
    // A release: the click comes with it, just before it.
    void Release(uint32_t iButton = 2)
    {
        mGame->OnClick(iButton);
        mGame->OnMouseUp(iButton);
    }

    CGameMan& Game() { return *mGame; }

private:
    CLevelKit& mKit;
    CInput mInput;
    std::unique_ptr<CGameMan> mGame;
};

} // namespace Engine::Test
