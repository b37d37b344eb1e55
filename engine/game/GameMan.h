#pragma once
// The one input handler of the running game: it offers every event to the GUI manager first and to the
// level manager second, so controls take input before the objects of the location, it answers the
// Shift+M and Shift+H debugging chords with the application's hooks, and it writes its own record of a
// saved state.

#include <vector>

#include "core/Serializable.h"
#include "core/Singleton.h"
#include "input/InputHandler.h"

namespace Engine
{

class CGameMan : public CSingletonOf<CGameMan>, public IInputHandler, public ISerializable
{
public:
    // The chain is the GUI manager's handler, then the level manager's (those that exist).
    CGameMan();
    // A chain of one's own, in priority order.
    explicit CGameMan(std::vector<IInputHandler*> iHandlers);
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

    // One byte, 1. The saved state's version says what follows it once there is more to keep.
    bool Serialize(CStream& iStream) override;
    // Reads the byte; its value means nothing yet.
    bool Deserialize(CStream& iStream) override;

    const std::vector<IInputHandler*>& GetHandlers() const { return mHandlers; }

private:
    // True when a chord's hook is set (it has then run).
    bool RunChord();
    template <class Call> bool Offer(Call iCall);

    std::vector<IInputHandler*> mHandlers;
};

} // namespace Engine
