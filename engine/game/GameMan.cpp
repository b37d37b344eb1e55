/*
 * Passes input events along a chain of handlers until one takes the event, and looks after the
 * light mask. Every event method wraps its call in a small lambda for Offer, which walks the chain
 * in order. Key presses are the exception: RunChord gets them first and may use them up. The light
 * mask is made with the object and lives as long as it does.
 */
#include "game/GameMan.h"

#include "app/Application.h"
#include "app/TimeMan.h"
#include "game/LevelMan.h"
#include "game/LightMask.h"
#include "gui/GUIMan.h"
#include "input/Input.h"

namespace Engine
{

CGameMan::CGameMan() : mLightMask(std::make_unique<CLightMask>())
{
    // The order of these additions is the priority. The managers must exist by now: one made later
    // does not join the chain, and the pointers are not owned.
    if (CGUIMan* gui = CGUIMan::Instance())
        mHandlers.push_back(gui);
    if (CLevelMan* level = CLevelMan::Instance())
        mHandlers.push_back(level);
}

CGameMan::CGameMan(std::vector<IInputHandler*> iHandlers)
    : mHandlers(std::move(iHandlers)), mLightMask(std::make_unique<CLightMask>())
{
}

CGameMan::~CGameMan() = default;

void CGameMan::UpdateLightMask()
{
    CTimeMan* time = CTimeMan::Instance();
    // Without a time manager the mask is updated at time 0.
    mLightMask->Update(time ? static_cast<float>(time->GetRealTime()) : 0.0f);
}

void CGameMan::DrawLightMask()
{
    mLightMask->Draw();
}

// Stops at the first handler that returns true, so the later ones never see that event. Null
// entries are skipped.
template <class Call> bool CGameMan::Offer(Call iCall)
{
    for (IInputHandler* handler : mHandlers)
        if (handler && iCall(*handler))
            return true;
    return false;
}

bool CGameMan::OnClick(uint32_t iButton)
{
    return Offer([iButton](IInputHandler& iHandler) { return iHandler.OnClick(iButton); });
}

bool CGameMan::OnMouseDown(uint32_t iButton)
{
    return Offer([iButton](IInputHandler& iHandler) { return iHandler.OnMouseDown(iButton); });
}

bool CGameMan::OnMouseUp(uint32_t iButton)
{
    return Offer([iButton](IInputHandler& iHandler) { return iHandler.OnMouseUp(iButton); });
}

bool CGameMan::OnMouseMove()
{
    return Offer([](IInputHandler& iHandler) { return iHandler.OnMouseMove(); });
}

bool CGameMan::OnMouseEnter()
{
    return Offer([](IInputHandler& iHandler) { return iHandler.OnMouseEnter(); });
}

bool CGameMan::OnMouseLeave()
{
    return Offer([](IInputHandler& iHandler) { return iHandler.OnMouseLeave(); });
}

// Needs Shift held together with M or H; with both letters held, M wins. A hook that is missing or
// empty returns false, and the key then goes down the chain as usual.
bool CGameMan::RunChord()
{
    CInput* input = CInput::Instance();
    CApplication* application = CApplication::Instance();
    if (!input || !application || !input->IsKeyHeld(CInput::KeyShift))
        return false;
    const char* hookName = nullptr;
    if (input->IsKeyHeld(CInput::KeyM))
        hookName = "on_shift_m";
    else if (input->IsKeyHeld(CInput::KeyH))
        hookName = "on_shift_h";
    CSimpleProperty<std::string>* hook = hookName ? application->GetHook(hookName) : nullptr;
    if (!hook)
        return false;
    // Copied: the hook may replace its own text.
    const std::string text = hook->GetValue();
    if (text.empty())
        return false;
    application->ExecuteHook(text);
    return true;
}

bool CGameMan::OnKeyDown(int32_t iKey)
{
    // A chord that ran uses up the event, so no handler sees this key press.
    if (RunChord())
        return true;
    return Offer([iKey](IInputHandler& iHandler) { return iHandler.OnKeyDown(iKey); });
}

bool CGameMan::OnKeyUp(int32_t iKey)
{
    return Offer([iKey](IInputHandler& iHandler) { return iHandler.OnKeyUp(iKey); });
}

bool CGameMan::OnChar(char16_t iCharacter)
{
    return Offer([iCharacter](IInputHandler& iHandler) { return iHandler.OnChar(iCharacter); });
}

bool CGameMan::Serialize(CStream& iStream)
{
    return iStream.WriteValue(uint8_t(1)) && SerializeObject(*mLightMask, iStream);
}

bool CGameMan::Deserialize(CStream& iStream)
{
    // Read only to move the stream on to the mask's record.
    uint8_t marker;
    return iStream.ReadValue(marker) && DeserializeObject(*mLightMask, iStream);
}

} // namespace Engine
