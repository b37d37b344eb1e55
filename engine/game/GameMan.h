#pragma once
// The one input handler of the running game: it offers every event to the GUI manager first and to the
// level manager second, so controls take input before the objects of the location, it answers the
// Shift+M and Shift+H debugging chords with the application's hooks, owns the game's light mask and
// writes it as its own record of a saved state.

#include <memory>
#include <vector>

#include "core/Serializable.h"
#include "core/Singleton.h"
#include "input/InputHandler.h"

namespace Engine
{

class CLightMask;

class CGameMan : public CSingletonOf<CGameMan>, public IInputHandler, public ISerializable
{
public:
    // The chain is the GUI manager's handler, then the level manager's (those that exist).
    CGameMan();
    // A chain of one's own, in priority order.
    explicit CGameMan(std::vector<IInputHandler*> iHandlers);
    ~CGameMan() override;
    CGameMan(const CGameMan&) = delete;
    CGameMan& operator=(const CGameMan&) = delete;

    bool OnClick(uint32_t iButton) override;
    bool OnMouseDown(uint32_t iButton) override;
    bool OnMouseUp(uint32_t iButton) override;
    bool OnMouseMove() override;
    bool OnMouseEnter() override;
    bool OnMouseLeave() override;
    // The chords come first and look at the held keys, not at the key the event carries.
    bool OnKeyDown(int32_t iKey) override;
    bool OnKeyUp(int32_t iKey) override;
    bool OnChar(char16_t iCharacter) override;

    // A byte 1, then the light mask's record.
    bool Serialize(CStream& iStream) override;
    // Reads the byte (its value means nothing), then the light mask.
    bool Deserialize(CStream& iStream) override;

    // The light mask's frame steps, on the real time of the time manager.
    void UpdateLightMask();
    void DrawLightMask();
    CLightMask& GetLightMask() const { return *mLightMask; }

    const std::vector<IInputHandler*>& GetHandlers() const { return mHandlers; }

private:
    // True when a chord's hook is set (it has then run).
    bool RunChord();
    template <class Call> bool Offer(Call iCall);

    std::vector<IInputHandler*> mHandlers;
    std::unique_ptr<CLightMask> mLightMask;
};

} // namespace Engine
