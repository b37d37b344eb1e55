#pragma once
// Where objects find the game cursor their "cursor" property names: the cursor manager's library of
// drawn cursors, by the CRC-32 of the cursor's name.

#include <cstdint>

namespace Engine
{

class CGameObject;

class IGameCursorLookup
{
public:
    // The cursor object, or null when no game cursor has that name.
    virtual CGameObject* FindGameCursor(uint32_t iNameCrc) = 0;

protected:
    ~IGameCursorLookup() = default;
};

} // namespace Engine
